#pragma once

// The pictures of tree nodes. Every filled tree names each node's picture by
// index in its image roles (NodeImageRole, NodeSelectedImageRole):
//   0 a shut root, 1 a node, 2 the root while open, 3 a selected node,
//   4 a person, 5 a selected person.

class QIcon;
class QTreeWidget;
class QTreeWidgetItem;

// The picture of an index; an index out of the list gives a node's.
QIcon TreeImage(int index);

// Gives the node its picture from its image roles: its image, the selected
// image while selected, and image 2 instead of 0 while the node is open. A
// node without an image role keeps what it has.
void ShowTreeImage(QTreeWidgetItem *item);

// Every node of the tree, once it is filled; the pictures of the open and
// shut root follow it from then on.
void ShowTreeImages(QTreeWidget *tree);
