/*
 * Turns the image indexes stored on tree nodes into icons of the application's current style.
 * ShowTreeImages walks a filled tree, gives each node its icon through ShowTreeImage, then
 * connects that same function to the expand and collapse signals, so a root's picture is chosen
 * again from its state at that moment.
 */
#include "core/ui/treeimages.h"

#include "core/ui/trees.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <iterator>

namespace {

constexpr int kImageSize = 16;
// hooked once per tree, however often it is filled
constexpr const char *kHookedProperty = "treeImagesHooked";

}  // namespace

QIcon TreeImage(int index)
{
    // The position in this list is the index kept in the node roles, so reordering it means
    // changing the numbers trees.cpp stores: 0 and 0 for a root, 1 and 3 for the nodes below.
    static constexpr QStyle::StandardPixmap pictures[] = {
        QStyle::SP_DirClosedIcon,           // 0 root
        QStyle::SP_FileIcon,                // 1 node
        QStyle::SP_DirOpenIcon,             // 2 root, open
        QStyle::SP_ArrowRight,              // 3 selected node
        QStyle::SP_FileDialogDetailedView,  // 4 person
        QStyle::SP_FileDialogContentsView,  // 5 selected person
    };
    const int at = index >= 0 && index < int(std::size(pictures)) ? index : 1;
    return QApplication::style()->standardIcon(pictures[at]);
}

void ShowTreeImage(QTreeWidgetItem *item)
{
    // Placeholder nodes carry no image role and leave here, as does a null item.
    const QVariant imageRole = item ? item->data(0, NodeImageRole) : QVariant();
    if (!imageRole.isValid())
        return;
    int image = imageRole.toInt();
    if (image == 0 && item->isExpanded())
        image = 2;
    const QVariant selectedRole = item->data(0, NodeSelectedImageRole);
    const int selected = selectedRole.isValid() ? selectedRole.toInt() : image;
    const QSize size(kImageSize, kImageSize);
    QIcon icon;
    icon.addPixmap(TreeImage(image).pixmap(size), QIcon::Normal);
    icon.addPixmap(TreeImage(selected).pixmap(size), QIcon::Selected);
    item->setIcon(0, icon);
}

void ShowTreeImages(QTreeWidget *tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ShowTreeImage(*it);
    // A refill must not connect again, or each opening would run ShowTreeImage once more per fill.
    if (tree->property(kHookedProperty).toBool())
        return;
    tree->setProperty(kHookedProperty, true);
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, &ShowTreeImage);
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, &ShowTreeImage);
}
