/*
 * Edits which drives are monitored, and a few related options, on a working copy that reaches the
 * program options only on OK. The buttons and double clicks end in move, which shifts entries
 * between the two sorted lists of choices_ and then has showLists refill both boxes from them. Row
 * numbers in the boxes serve as indexes into those lists, so the two must stay in step. Whenever
 * the current monitored drive changes, showKept brings the keep-contents box and its cost line up
 * to date.
 */
#include "shell/windows/options/drives_dialog.h"

#include "platform/dos/drive_info.h"
#include "platform/system/machine_registry.h"
#include "store/program_options.h"
#include "resources/dialog_layouts.h"
#include "shell/windows/controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace shell {

namespace {

// The width of the picture column; paint and sizeHint must agree on it, or long texts would be cut
// off.
constexpr int kBitmapWidth = 27;

// The letter may come in either case. A type other than removable, fixed or remote gets the
// general picture.
int bitmapOfDrive(QChar letter)
{
    switch (platform::driveType(letter.toUpper().toLatin1())) {
    case platform::DriveType::Removable:
        return resources::DriveRemovableBitmap;
    case platform::DriveType::Fixed:
        return resources::DriveFixedBitmap;
    case platform::DriveType::Remote:
        return resources::DriveNetworkBitmap;
    default:
        return resources::DriveOtherBitmap;
    }
}

// An entry as the owner-drawn list shows it: the picture of the drive's
// type at the left edge, the text from 28 pixels on, a selected entry
// inverted to the right of the picture.
class DriveItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The first character of the entry is taken as the drive letter that picks the picture. The
    // painter is shared with the view, so the pen and the composition mode set here are undone by
    // restore.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QString text = index.data().toString();
        QRect item = option.rect;
        painter->save();
        if (!text.isEmpty()) {
            QPixmap picture = resources::LoadBitmap(bitmapOfDrive(text.at(0)));
            painter->drawPixmap(QRect(item.left(), item.top(), kBitmapWidth, item.height()), picture);
        }
        QRect rest(item.left() + kBitmapWidth, item.top(), item.width() - kBitmapWidth, item.height());
        painter->fillRect(rest, Qt::white);
        painter->setPen(Qt::black);
        painter->drawText(rest.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        if (option.state & QStyle::State_Selected) {
            // XOR with white flips every colour bit: the white ground (255 ^ 255 = 0) turns black
            // and the black text (0 ^ 255 = 255) turns white. This works only after the text has
            // been drawn.
            painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter->fillRect(rest, Qt::white);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A row is at least 18 pixels high: a height of 14 becomes 18, one of 22 stays.
        return {size.width() + kBitmapWidth, std::max(size.height(), 18)};
    }
};

}  // namespace

DrivesDialog::DrivesDialog(QWidget* parent) : ResourceDialog(parent, 525), choices_(store::MakeDriveChoices())
{
    resources::LayoutMonitorDrives(*this);
    bindButtons();
    available_ = Control<QListWidget>(this, 110);
    monitored_ = Control<QListWidget>(this, 111);
    // A view does not own its delegate, so each list is made the parent of its own.
    for (QListWidget* list : {available_, monitored_})
        list->setItemDelegate(new DriveItemDelegate(list));
    auto* crc = Control<QCheckBox>(this, 106);
    crc->setChecked(choices_.crcCheck);

    connect(Control<QPushButton>(this, 105), &QPushButton::clicked, this, [this] { move(true, Move::All); });
    connect(Control<QPushButton>(this, 102), &QPushButton::clicked, this, [this] { move(true, Move::One); });
    connect(Control<QPushButton>(this, 103), &QPushButton::clicked, this, [this] { move(false, Move::One); });
    connect(Control<QPushButton>(this, 104), &QPushButton::clicked, this, [this] { move(false, Move::All); });
    // A double click presses the matching arrow button, so both ways of moving one drive share one
    // handler.
    connect(available_, &QListWidget::itemDoubleClicked, this, [this] { Control<QPushButton>(this, 102)->click(); });
    connect(monitored_, &QListWidget::itemDoubleClicked, this, [this] { Control<QPushButton>(this, 103)->click(); });
    auto* kept = Control<QCheckBox>(this, 107);
    connect(monitored_, &QListWidget::currentRowChanged, this, [this] { showKept(); });
    // The clicked signal comes from the user only; the setChecked calls in showKept do not emit
    // it, so a refresh never writes back into choices_.
    connect(kept, &QCheckBox::clicked, this, [this](bool on) {
        if (int row = monitored_->currentRow(); row >= 0)
            choices_.keepAt(static_cast<size_t>(row), on);
        showKept();
    });
    auto* registry = Control<QCheckBox>(this, 109);
    registry->setChecked(store::options().registryMonitored);
    registry->setEnabled(!platform::machineRegistryFiles().empty() || !store::options().registryMonitored);
    auto* userFolders = Control<QCheckBox>(this, 112);
    userFolders->setChecked(store::options().wineUserFoldersWalked);
    connect(this, &QDialog::accepted, this, [this, crc, registry, userFolders] {
        // The changed flag is raised here only if the box differs from the stored option; the
        // registry box below follows the same rule.
        if (userFolders->isChecked() != store::options().wineUserFoldersWalked) {
            store::options().wineUserFoldersWalked = userFolders->isChecked();
            store::optionsSession().freezeOptionsChanged = true;
        }
        // Moves and keep marks are already in choices_, but the CRC box is read only now, so it
        // must be copied before the choices are stored.
        choices_.crcCheck = crc->isChecked();
        store::StoreDriveChoices(choices_);
        if (registry->isChecked() != store::options().registryMonitored) {
            store::options().registryMonitored = registry->isChecked();
            store::optionsSession().freezeOptionsChanged = true;
        }
    });
    showLists();
    available_->setCurrentRow(0);
    monitored_->setCurrentRow(0);
    // Called directly because currentRowChanged stays silent when the row does not change, as with
    // an empty monitored list.
    showKept();
}

void DrivesDialog::showKept()
{
    auto* kept = Control<QCheckBox>(this, 107);
    auto* cost = Control<QLabel>(this, 108);
    int row = monitored_->currentRow();
    // The row is -1 while the list is empty or being refilled. It is also checked against
    // choices_, which move changes before the box follows.
    if (row < 0 || static_cast<size_t>(row) >= choices_.monitored.size()) {
        kept->setChecked(false);
        kept->setEnabled(false);
        cost->setText("Choose a monitored drive to keep its file contents.");
        return;
    }
    kept->setEnabled(true);
    kept->setChecked(choices_.keptAt(static_cast<size_t>(row)));
    char letter = choices_.monitoredLetter(static_cast<size_t>(row));
    // A letter of zero leaves the cost line blank.
    cost->setText(letter ? QString::fromStdString(store::KeepContentsText(letter)) : QString());
}

// Changes only the lists in choices_; the boxes are then rebuilt from them, so an entry is never
// moved between widgets directly.
void DrivesDialog::move(bool toMonitored, Move how)
{
    QListWidget* fromList = toMonitored ? available_ : monitored_;
    common::SortedStringList& from = toMonitored ? choices_.available : choices_.monitored;
    common::SortedStringList& to = toMonitored ? choices_.monitored : choices_.available;
    if (how == Move::All) {
        store::MoveAllDrives(from, to);
    } else {
        int row = fromList->currentRow();
        // No current row (-1) is passed on as an empty optional, since a cast to size_t would make
        // it a huge index.
        store::MoveDrive(from, to, row < 0 ? std::nullopt : std::optional<size_t>(row));
    }
    showLists();
}

void DrivesDialog::showLists()
{
    const std::pair<QListWidget*, const common::SortedStringList*> lists[] = {{available_, &choices_.available},
                                                                             {monitored_, &choices_.monitored}};
    for (auto [box, entries] : lists) {
        // The row must be read before clear, which resets it to -1. The old row and the new number
        // of entries then decide the selection, so it can stay near its place after a move.
        int row = box->currentRow();
        box->clear();
        for (const std::string& entry : *entries)
            box->addItem(QString::fromStdString(entry));
        if (box->count() > 0)
            box->setCurrentRow(store::KeptSelection(row, entries->size()));
    }
}

}  // namespace shell
