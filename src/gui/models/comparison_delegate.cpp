// Cell painting by the view's colour rules; the icon 3 pixels from the cell's left edge, the text after it,
// and on a folder holding differences a dot at the right end.
#include "gui/models/comparison_delegate.h"

#include <QPainter>

#include "core/view_cells.h"
#include "core/view_colours.h"
#include "gui/models/comparison_model.h"
#include "gui/models/file_icons.h"
#include "gui/port/qt_text.h"

namespace pellwick::gui {
namespace {

constexpr int kIconSize = 16;
constexpr int kIconLeft = 3;
constexpr int kTextPadding = 3;
// The dot at the right end of a folder's file cells that says something below it differs.
constexpr int kMarkSize = 8;

QColor Rgb(std::uint32_t value) {
    return QColor::fromRgb(static_cast<QRgb>(value));
}

}  // namespace

ComparisonDelegate::ComparisonDelegate(const ListPaintState& state, FileIcons& icons, QWidget* list)
    : QStyledItemDelegate(list), state_(state), icons_(icons), list_(list) {}

void ComparisonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto* model = qobject_cast<const ComparisonModel*>(index.model());
    const TMergedFileRecord* record = model ? model->RecordAt(index.row()) : nullptr;
    if (!record) {
        return;
    }
    const TMergedFileRecord& row = *record;
    const int column = index.column();
    CellPaintContext context;
    context.selected = option.state.testFlag(QStyle::State_Selected);
    context.localSideActive = state_.localSideActive;
    context.listHasFocus = list_->hasFocus();
    context.debugColumns = state_.debugColumns;
    const CellPaint paint = PaintCell(row, column, context);
    if (!paint.painted) {
        // The list's own background, over whatever the style drew for the row.
        painter->fillRect(option.rect, list_->palette().base());
        return;
    }
    painter->save();
    painter->fillRect(option.rect, Rgb(paint.background));
    QRect textRect = option.rect.adjusted(kTextPadding, 0, -kTextPadding, 0);
    if (column == kColLocalFile || column == kColRemoteFile) {
        const bool local = column == kColLocalFile;
        const CellIcon kind = FileCellIcon(row, local);
        QIcon icon;
        if (kind == CellIcon::Folder) {
            icon = icons_.FolderIcon();
        } else if (kind == CellIcon::File) {
            icon = icons_.Icon(ToQt(row.FileName));
        }
        if (kind == CellIcon::Folder && index.data(ComparisonModel::kDiffersBelowRole).toBool()) {
            const QRect mark(option.rect.right() - kMarkSize - kTextPadding,
                             option.rect.top() + (option.rect.height() - kMarkSize) / 2, kMarkSize,
                             kMarkSize);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(Rgb(kDifferenceMark));
            painter->drawEllipse(mark);
            textRect.setRight(mark.left() - kTextPadding);
        }
        if (kind != CellIcon::None) {
            const QRect iconRect(option.rect.left() + kIconLeft,
                                 option.rect.top() + (option.rect.height() - kIconSize) / 2, kIconSize,
                                 kIconSize);
            if (!icon.isNull()) {
                icon.paint(painter, iconRect);
            }
            textRect.setLeft(iconRect.right() + 1 + kTextPadding);
        }
    }
    painter->setPen(paint.whiteText ? Qt::white : Qt::black);
    const auto alignment = static_cast<Qt::Alignment>(index.data(Qt::TextAlignmentRole).toInt());
    painter->drawText(
        textRect, static_cast<int>(alignment),
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
    painter->setPen(Rgb(kColumnGroupLine));
    if (column == kColLocalFile) {
        painter->drawLine(option.rect.topLeft(), option.rect.bottomLeft());
    }
    if (column == kColLocalDate || column == kColRemoteDate) {
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    }
    painter->restore();
}

}  // namespace pellwick::gui
