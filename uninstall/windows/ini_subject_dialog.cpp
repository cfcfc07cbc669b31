/*
 * Shows one key's before, after, current and result values and lets the user change the result.
 * The constructor asks the job for the values and for the section and key names, and remembers the
 * proposed bytes in proposed_. onOk compares the field with them and hands the result to the job,
 * which may refuse it. Job and block are held by reference, so both must outlive the dialog.
 */
#include "uninstall/windows/ini_subject_dialog.h"

#include "common/qt/display_text.h"
#include "common/user_interface.h"
#include "uninstall/windows/keyed_captions.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace undo_windows {

namespace {

// Counts characters of the decoded text, not bytes.
constexpr int kValueLength = 500;

QLineEdit* MakeValue(const std::string& bytes, int id, bool readOnly)
{
    auto* edit = new QLineEdit(common::DisplayText(bytes));
    SetControlId(edit, id);
    edit->setMaxLength(kValueLength);
    edit->setReadOnly(readOnly);
    // Puts the cursor at the start, so that a value longer than the field shows its beginning.
    edit->setCursorPosition(0);
    return edit;
}

// The INI job's rows and values of a block need no job of their own.
const uninstall::KeyedFilesJob& iniBlocks()
{
    // Both are static because the dialog keeps a reference to the job. The order matters: job is
    // built on none, and statics are destroyed in reverse.
    static uninstall::IniUndo none;
    static uninstall::IniFilesJob job(none);
    return job;
}

}  // namespace

IniSubjectDialog::IniSubjectDialog(QWidget* parent, uninstall::KeyedBlock& block, size_t section, size_t key)
    : IniSubjectDialog(parent, iniBlocks(), block, section, key)
{
}

IniSubjectDialog::IniSubjectDialog(QWidget* parent, const uninstall::KeyedFilesJob& job, uninstall::KeyedBlock& block,
                                   size_t section, size_t key)
    : UndoDialog(parent, CaptionsOf(job).subject, 555), job_(job), block_(block), section_(section), key_(key)
{
    uninstall::KeyedValues values = job_.keyValues(block_, section_, key_);
    proposed_ = values.result;
    std::vector<uninstall::Row> sections = job_.sectionRows(block_);
    std::vector<uninstall::Row> keys = job_.keyRows(block_, section_);
    // The file name is the text of the block's first entry; a block without entries shows a blank
    // name.
    std::string file = block_.entries.empty() ? std::string() : block_.entries.front().text;

    auto* names = new QFormLayout;
    names->addRow("File name:", MakeLabel(common::DisplayText(file), 100));
    // An index beyond the rows gives a blank name instead of reading past the vector.
    std::string sectionName = section_ < sections.size() ? sections[section_].text : std::string();
    std::string keyName = key_ < keys.size() ? keys[key_].text : std::string();
    names->addRow(CaptionsOf(job).topicLabel, MakeLabel(common::DisplayText(sectionName), 101));
    names->addRow(CaptionsOf(job).subjectLabel, MakeLabel(common::DisplayText(keyName), 102));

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
    // storeResult returns the reason for a refusal, or an empty string on success. After a refusal
    // the dialog stays open with the text as typed.
    if (std::string refusal = job_.storeResult(block_, section_, key_, result); !refusal.empty()) {
        common::ShowError(refusal);
        return;
    }
    accept();
}

}  // namespace undo_windows
