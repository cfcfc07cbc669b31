/*
 * Runs a file dialog in which the typed name decides what OK does. The constructor lays out the
 * controls, fills types and drives and enters the start directory; from then on changeDirectory
 * and showFiles refill the lists from directory_ and patterns_. OK passes the name field through
 * typedBytes to the store, whose answer either keeps the dialog open with a notice, a new pattern
 * or a new directory, or ends it with paths in chosen_. Rows of the directory, drive and type
 * controls match the vectors behind them by index, so each control and its vector must be filled
 * together.
 */
#include "shell/windows/dos_file_dialog.h"

#include "common/texts.h"
#include "common/user_interface.h"
#include "resources/dialog_layouts.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "common/qt/display_text.h"
#include "shell/windows/message_box.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace shell {

namespace {

QString text(const std::string& bytes)
{
    return common::DisplayText(bytes);
}

// The way back from a control's text to the bytes the store functions take.
std::string bytes(const QString& text)
{
    return common::FileText(text);
}

// "Options *.INI (*.INI);;All files *.* (*)": the text before the brackets
// is shown, the patterns in them are listed ("*" is every file).
std::vector<std::pair<QString, std::vector<std::string>>> parseFilters(const std::string& filters)
{
    std::vector<std::pair<QString, std::vector<std::string>>> parsed;
    for (const QString& filter : QString::fromStdString(filters).split(";;", Qt::SkipEmptyParts)) {
        // The last pair of brackets holds the patterns, so the shown text may contain brackets of
        // its own.
        qsizetype open = filter.lastIndexOf('(');
        qsizetype close = filter.lastIndexOf(')');
        // "Options *.INI (*.INI)" is shown as "Options *.INI". A filter that begins with its
        // bracket has no text before it and is shown whole.
        QString shown = open > 0 ? filter.left(open).trimmed() : filter.trimmed();
        std::vector<std::string> patterns;
        if (open >= 0 && close > open)
            for (const QString& pattern : filter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts))
                patterns.push_back(pattern == "*" ? "*.*" : bytes(pattern));
        // A filter without brackets, or with nothing in them, lists every file.
        if (patterns.empty())
            patterns.push_back("*.*");
        parsed.emplace_back(shown, patterns);
    }
    // The result is never empty; the constructor relies on that when it takes the first type.
    if (parsed.empty())
        parsed.emplace_back("All files *.*", std::vector<std::string>{"*.*"});
    return parsed;
}

}  // namespace

DosFileDialog::DosFileDialog(QWidget* owner, const FileDialogSpec& spec)
    : ResourceDialog(owner, HelpFileDialogs), spec_(spec)
{
    // The layout creates the controls, so it has to come before bindButtons and the lookups by id.
    resources::LayoutFileDialog(*this, spec.save);
    setWindowTitle(QString::fromStdString(spec.title));
    bindButtons();
    name_ = Control<QLineEdit>(this, resources::FileNameEdit);
    files_ = Control<QListWidget>(this, resources::FileList);
    directories_ = Control<QListWidget>(this, resources::DirectoryList);
    current_ = Control<QLabel>(this, resources::CurrentDirectoryText);
    typeBox_ = Control<QComboBox>(this, resources::FileTypeBox);
    driveBox_ = Control<QComboBox>(this, resources::DriveBox);
    files_->setSelectionMode(spec.several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);

    auto* ok = Control<QPushButton>(this, 1);
    // OK must not close the dialog by itself: onOk first reads the typed name and calls accept
    // only when files were chosen.
    disconnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &DosFileDialog::onOk);
    connect(files_, &QListWidget::itemSelectionChanged, this, &DosFileDialog::fileSelectionChanged);
    connect(files_, &QListWidget::itemDoubleClicked, this, [this] { onOk(); });
    connect(directories_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        int row = directories_->row(item);
        if (row >= 0 && static_cast<size_t>(row) < directoryItems_.size())
            changeDirectory(directoryItems_[static_cast<size_t>(row)].path);
    });
    connect(driveBox_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // A drive with the letter C leads to its root, "C:\".
        if (index >= 0 && static_cast<size_t>(index) < driveItems_.size())
            changeDirectory(std::string(1, driveItems_[static_cast<size_t>(index)].letter) + ":\\");
    });
    connect(typeBox_, qOverload<int>(&QComboBox::activated), this, &DosFileDialog::typeChosen);

    for (auto& [shown, patterns] : parseFilters(spec.filters)) {
        types_.push_back({shown, patterns});
        typeBox_->addItem(shown);
    }
    // The patterns and the drives must be there before changeDirectory, which lists the files by
    // the patterns and marks the current drive.
    patterns_ = types_.front().patterns;
    driveItems_ = store::FileDialogDrives();
    for (const store::DriveItem& drive : driveItems_)
        driveBox_->addItem(text(drive.text));
    changeDirectory(store::StartDirectory(spec.directory));
    name_->setText(spec.fileName.empty() ? patternText() : text(spec.fileName));
    name_->selectAll();
    name_->setFocus();
}

// The patterns as the name field shows them: *.EXE and *.COM become "*.EXE;*.COM".
QString DosFileDialog::patternText() const
{
    QStringList parts;
    for (const std::string& pattern : patterns_)
        parts << text(pattern);
    return parts.join(';');
}

// Makes a directory current and refreshes the path, the folder list, the drive and the files. Set
// patterns_ before the call if they change too, as the files are listed by them.
void DosFileDialog::changeDirectory(const std::string& directory)
{
    directory_ = directory;
    current_->setText(text(directory_));
    directoryItems_ = store::DirectoryItems(directory_);
    directories_->clear();
    QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const store::DirectoryItem& item : directoryItems_) {
        // Each level is indented by two blanks, so an item at depth 3 gets six.
        auto* row = new QListWidgetItem(item.open ? open : closed, QString(item.depth * 2, ' ') + text(item.name));
        directories_->addItem(row);
    }
    // The directory itself is the last open level.
    for (size_t i = directoryItems_.size(); i-- > 0;) {
        if (directoryItems_[i].open) {
            directories_->setCurrentRow(static_cast<int>(i));
            break;
        }
    }
    // Setting the index from code does not emit activated, so the drive handler does not call back
    // into this method. An empty directory leaves the drive as it is.
    for (size_t i = 0; i < driveItems_.size(); ++i)
        if (!directory_.empty() && driveItems_[i].letter == directory_[0])
            driveBox_->setCurrentIndex(static_cast<int>(i));
    showFiles();
}

// Lists the matching files and remembers the bytes behind each shown name. If two names look the
// same once converted, emplace keeps the first.
void DosFileDialog::showFiles()
{
    files_->clear();
    listed_.clear();
    for (const std::string& file : store::MatchingFiles(directory_, patterns_)) {
        files_->addItem(text(file));
        listed_.emplace(text(file), file);
    }
}

// Turns the name field into the bytes that onOk hands to the store.
std::string DosFileDialog::typedBytes() const
{
    // A name taken from the list keeps its own bytes, also where they are
    // not UTF-8; what was typed goes as UTF-8.
    std::string typed = bytes(name_->text());
    // Patterns name no listed file and go on unchanged.
    if (store::HasWildcard(typed))
        return typed;
    if (!spec_.several) {
        // The lookup ignores blanks around the name; a name not in the list is passed on as typed.
        auto it = listed_.find(name_->text().trimmed());
        return it != listed_.end() ? it->second : typed;
    }
    // Several names are split, looked up one by one and quoted again, so A.TXT and B C.TXT become
    // "A.TXT" "B C.TXT" and the blank inside the second does not split it.
    std::string result;
    for (const std::string& name : store::SplitNames(typed)) {
        auto it = listed_.find(text(name));
        result += result.empty() ? "\"" : " \"";
        result += (it != listed_.end() ? it->second : name) + "\"";
    }
    // When the text holds no names it is passed on as it is.
    return result.empty() ? typed : result;
}

// Copies the selected files into the name field, a single one bare and several in quotes, the form
// typedBytes takes apart again. An empty selection leaves the field alone, so typed text stays.
void DosFileDialog::fileSelectionChanged()
{
    QStringList names;
    for (QListWidgetItem* item : files_->selectedItems())
        names << item->text();
    if (names.size() == 1)
        name_->setText(names.front());
    else if (names.size() > 1)
        name_->setText("\"" + names.join("\" \"") + "\"");
}

void DosFileDialog::typeChosen(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= types_.size())
        return;
    patterns_ = types_[static_cast<size_t>(index)].patterns;
    // Only a pattern or an empty field is replaced; a file name already typed stays when the type
    // changes.
    if (store::HasWildcard(bytes(name_->text())) || name_->text().isEmpty())
        name_->setText(patternText());
    showFiles();
}

// Acts on what the typed name turned out to be. Only the case of files leads past the switch; the
// others return and leave the dialog open.
void DosFileDialog::onOk()
{
    store::TypedNameRules rules{spec_.save, spec_.several, spec_.defaultSuffix};
    store::TypedName typed = store::ReadTypedName(typedBytes(), directory_, rules);
    switch (typed.kind) {
    case store::TypedName::Refused:
        // The dialog stays open for a better name: a notice, not an error.
        common::NoticeBox("Note", typed.message);
        name_->setFocus();
        return;
    case store::TypedName::Patterns:
        // The new patterns are stored first, because changeDirectory lists the files by them.
        patterns_ = typed.patterns;
        changeDirectory(typed.directory);
        name_->setText(patternText());
        return;
    case store::TypedName::Directory:
        // Here the patterns stay as they were and are only written back into the field in place of
        // the directory.
        changeDirectory(typed.directory);
        name_->setText(patternText());
        return;
    case store::TypedName::Files:
        break;
    }
    // An answer other than Yes returns to the open dialog, where another name can be typed.
    if (spec_.save && typed.paths.size() == 1 && typed.replaces) {
        std::string question = common::InsertName("$ already exists.\r\nDo you want to replace it?", typed.paths.front());
        if (MessageBox(bytes(windowTitle()), question, BoxButtons::YesNo, common::BoxIcon::Exclamation, this) !=
            BoxAnswer::Yes)
            return;
    }
    // This is the only place that fills chosen_, so it stays empty when the dialog is cancelled.
    chosen_ = typed.paths;
    accept();
}

}  // namespace shell
