#include "uninstall/windows/ini_subject_dialog.h"

#include "common/qt/display_text.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace undo_windows {

namespace {

constexpr int kValueLength = 500;

QLineEdit* MakeValue(const std::string& bytes, int id, bool readOnly)
{
    auto* edit = new QLineEdit(common::DisplayText(bytes));
    SetControlId(edit, id);
    edit->setMaxLength(kValueLength);
    edit->setReadOnly(readOnly);
    edit->setCursorPosition(0);
    return edit;
}

}  // namespace

IniSubjectDialog::IniSubjectDialog(QWidget* parent, uninstall::IniUndo::Block& block, size_t section, size_t key)
    : UndoDialog(parent, "INI Files - Subject Data", 555), block_(block), section_(section), key_(key)
{
    uninstall::IniUndo::KeyValues values = uninstall::IniUndo::keyValues(block_, section_, key_);
    proposed_ = values.result;
    std::vector<uninstall::Row> sections = uninstall::IniUndo::sectionRows(block_);
    std::vector<uninstall::Row> keys = uninstall::IniUndo::keyRows(block_, section_);
    std::string file = block_.entries.empty() ? std::string() : block_.entries.front().text;

    auto* names = new QFormLayout;
    names->addRow("File name:", MakeLabel(common::DisplayText(file), 100));
    std::string sectionName = section_ < sections.size() ? sections[section_].text : std::string();
    std::string keyName = key_ < keys.size() ? keys[key_].text : std::string();
    names->addRow("Topic:", MakeLabel(common::DisplayText(sectionName), 101));
    names->addRow("Subject:", MakeLabel(common::DisplayText(keyName), 102));

    auto* contents = new QGroupBox("Contents:");
    auto* fields = new QFormLayout(contents);
    fields->addRow("before:", MakeValue(values.before, 103, true));
    fields->addRow("after:", MakeValue(values.after, 104, true));
    fields->addRow("now:", MakeValue(values.now, 105, true));
    result_ = MakeValue(values.result, 106, false);
    fields->addRow("result:", result_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(contents);
    layout->addLayout(makeButtons());
    resize(520, 300);
    result_->setFocus();
}

void IniSubjectDialog::onOk()
{
    // An untouched result keeps its bytes, whatever their code page.
    std::string result = result_->text() == common::DisplayText(proposed_) ? proposed_ : common::FileText(result_->text());
    uninstall::IniUndo::storeResult(block_, section_, key_, result);
    accept();
}

}  // namespace undo_windows
