/*
 * Implements a list whose rows carry a change status and a restore choice beside their text.
 * AddItem stores these in item data roles, StatusItemDelegate reads them to paint, ToggleChoice
 * changes the choice and rows() collects them again. options_ decides which picture cells a row
 * has. Painting, size hint and mouse handling each work out the cell positions from it and the row
 * height, so they must be changed together.
 */
#include "uninstall/windows/status_list_box.h"

#include "uninstall/windows/dialog_parts.h"
#include "common/qt/display_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace undo_windows {

using uninstall::ChangeStatus;
using uninstall::RestoreChoice;

namespace {

const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(96, 96, 96);

QString StatusPicture(ChangeStatus status)
{
    switch (status) {
    case ChangeStatus::New: return ":/bitmaps/1001.png";
    case ChangeStatus::Deleted: return ":/bitmaps/1002.png";
    case ChangeStatus::Changed: return ":/bitmaps/1003.png";
    // None has no picture; the empty path leaves its cell plain grey.
    case ChangeStatus::None: break;
    }
    return {};
}

QString ChoicePicture(RestoreChoice choice)
{
    switch (choice) {
    case RestoreChoice::Restore: return ":/bitmaps/1012.png";
    case RestoreChoice::DontRestore: return ":/bitmaps/1011.png";
    case RestoreChoice::NotPossible: return ":/bitmaps/1013.png";
    case RestoreChoice::None: break;
    }
    return {};
}

QColor Inverted(const QColor& colour)
{
    // Light grey 192 becomes 63, and black becomes white.
    return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
}

// Draws a row: the cells (pictures on light grey, never inverted), then
// the text on light grey, inverted when the row is selected.
class StatusItemDelegate : public QStyledItemDelegate {
public:
    explicit StatusItemDelegate(StatusListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect row = option.rect;
        const int h = row.height();
        int x = row.left();
        // Draws one square cell, as wide as the row is high, and moves x on, so that the text
        // begins after the last cell drawn. The picture is not scaled; what exceeds h pixels is
        // cut off.
        auto cell = [&](const QString& picture) {
            QRect square(x, row.top(), h, h);
            painter->fillRect(square, kLightGrey);
            if (!picture.isEmpty())
                painter->drawPixmap(square.topLeft(), QPixmap(picture), QRect(0, 0, h, h));
            x += h;
        };
        if (list_->options() & StatusListBox::StatusCell)
            cell(StatusPicture(ChangeStatus(index.data(StatusListBox::StatusRole).toInt())));
        if (list_->options() & StatusListBox::ChoiceCell)
            cell(ChoicePicture(RestoreChoice(index.data(StatusListBox::ChoiceRole).toInt())));

        QColor background = kLightGrey;
        QColor text = Qt::black;
        // A disabled row ignores its own colours. An enabled one uses each of them only if the
        // list has the matching option and the colour is valid.
        if (!(option.state & QStyle::State_Enabled)) {
            text = kDarkGrey;
        } else {
            QColor rowBackground = index.data(StatusListBox::BackgroundRole).value<QColor>();
            QColor rowText = index.data(StatusListBox::TextColourRole).value<QColor>();
            if ((list_->options() & StatusListBox::RowBackground) && rowBackground.isValid())
                background = rowBackground;
            if ((list_->options() & StatusListBox::RowTextColour) && rowText.isValid())
                text = rowText;
        }
        // Comes after the choice of colours, so that a selected row inverts its own colours too.
        if (option.state & QStyle::State_Selected) {
            background = Inverted(background);
            text = Inverted(text);
        }
        // QRect::right() is the last column inside the row, hence the + 1: a row 200 wide from 0
        // with two cells of 16 has x = 32 and right() = 199, which leaves 168 for the text.
        QRect textArea(x, row.top(), row.right() - x + 1, h);
        painter->fillRect(textArea, background);
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(textArea.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        int h = list_->cellSize();
        // Must count the same cells that paint draws. With both cells, h = 16 and a text 50 wide,
        // the hint is 32 + 54 = 86 by 16.
        int cells = ((list_->options() & StatusListBox::StatusCell) ? 1 : 0)
                    + ((list_->options() & StatusListBox::ChoiceCell) ? 1 : 0);
        int textWidth = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
        return QSize(cells * h + textWidth, h);
    }

private:
    StatusListBox* list_;
};

}  // namespace

StatusListBox::StatusListBox(QWidget* parent, int id, int options) : QListWidget(parent), options_(options)
{
    // The delegate's pictures are resources of a static library and have to be made available
    // before the first row is painted.
    LoadPictures();
    SetControlId(this, id);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not own its delegate; the delegate gets the list as its parent and is deleted
    // with it.
    setItemDelegate(new StatusItemDelegate(this));
    QPalette colours = palette();
    // Gives the area below the last row the same grey as the rows.
    colours.setColor(QPalette::Base, kLightGrey);
    setPalette(colours);
}

int StatusListBox::cellSize() const
{
    // At least 16 pixels, more where the font needs it: a font height of 13 gives 16, one of 22
    // gives 22.
    return std::max(16, fontMetrics().height());
}

void StatusListBox::AddItem(std::string_view text, ChangeStatus status, RestoreChoice choice, QColor background,
                            QColor textColour)
{
    auto* item = new QListWidgetItem(common::DisplayText(text));
    // Keeps the original bytes for GetItemText, since the decoded text may not convert back to
    // them. QByteArray copies them, so the view need only last for this call.
    item->setData(BytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    item->setData(StatusRole, static_cast<int>(status));
    item->setData(ChoiceRole, static_cast<int>(choice));
    item->setData(BackgroundRole, background);
    item->setData(TextColourRole, textColour);
    addItem(item);
}

void StatusListBox::ClearItems()
{
    clear();
}

std::string StatusListBox::GetItemText(int index) const
{
    // item() returns null for an index outside the list, -1 included; the three getters then
    // answer with an empty text, None or NotPossible.
    const QListWidgetItem* row = item(index);
    return row ? row->data(BytesRole).toByteArray().toStdString() : std::string();
}

ChangeStatus StatusListBox::GetItemStatus(int index) const
{
    const QListWidgetItem* row = item(index);
    return row ? ChangeStatus(row->data(StatusRole).toInt()) : ChangeStatus::None;
}

RestoreChoice StatusListBox::GetItemChoice(int index) const
{
    const QListWidgetItem* row = item(index);
    return row ? RestoreChoice(row->data(ChoiceRole).toInt()) : RestoreChoice::NotPossible;
}

void StatusListBox::ToggleChoice()
{
    QListWidgetItem* row = item(selectedIndex());
    if (!row)
        return;
    auto choice = RestoreChoice(row->data(ChoiceRole).toInt());
    // Only Restore and DontRestore switch into each other; a row without a choice, or whose
    // restoring is not possible, stays as it is.
    if (choice == RestoreChoice::None || choice == RestoreChoice::NotPossible)
        return;
    row->setData(ChoiceRole, static_cast<int>(choice == RestoreChoice::Restore ? RestoreChoice::DontRestore
                                                                                : RestoreChoice::Restore));
}

int StatusListBox::selectedIndex() const
{
    QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void StatusListBox::selectIndex(int index)
{
    // An index outside the list, such as -1 for no selection, clears the selection.
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

std::vector<uninstall::Row> StatusListBox::rows() const
{
    std::vector<uninstall::Row> result;
    // Keeps the list order, so element i is row i, with the choice as last toggled and the text as
    // its original bytes.
    for (int i = 0; i < count(); ++i)
        result.push_back({GetItemText(i), GetItemStatus(i), GetItemChoice(i)});
    return result;
}

void StatusListBox::setRows(const std::vector<uninstall::Row>& rows)
{
    ClearItems();
    for (const uninstall::Row& row : rows)
        AddItem(row);
}

void StatusListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        ToggleChoice();
        // Returns without calling the base class, which would use Space for the selection.
        return;
    }
    QListWidget::keyPressEvent(event);
}

void StatusListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so that its selection handling is finished when ToggleChoice
    // looks up the selected row.
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !(options_ & ChoiceCell))
        return;
    QPoint point = event->position().toPoint();
    QModelIndex index = indexAt(point);
    if (!index.isValid())
        return;
    QRect row = visualRect(index);
    int h = row.height();
    // Both cells react, not just the choice cell: with both shown and h = 16 a click in the first
    // 32 pixels toggles, while one further right, on the text, only selects.
    QRect toggleArea(row.left(), row.top(), (options_ & StatusCell) ? 2 * h : h, h);
    if (toggleArea.contains(point))
        ToggleChoice();
}

}  // namespace undo_windows
