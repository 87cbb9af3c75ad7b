#pragma once

// Small helpers every view can use: reading its laid-out size, hiding it with or without
// keeping its space, and keeping it in front of its siblings.

#include <QSizeF>

#include <functional>

class QObject;
class QWidget;

namespace kavri::view {

// Calls `onChange` with the view's size each time it changes (starting from an empty size, so
// the first layout reports too). Deleting the returned watcher stops it; it dies with the view.
QObject* readSize(QWidget* view, std::function<void(QSizeF)> onChange);

// hidden and remove: the view takes no space; hidden only: invisible and not interactive but
// keeping its place; not hidden: shown.
void isHidden(QWidget* view, bool hidden, bool remove);

// Raises the view above its siblings, also above siblings added later.
void frontmostInZStack(QWidget* view);

// Calls `onChange` whenever the view's place in its window may have changed: the view or one of
// its ancestors inside the window moved, was resized or got another parent (also when the
// view or its top-level widget is placed into another window later). Overlays that
// live in the window and follow a view use it. Deleting the returned watcher stops it; it dies
// with the view.
QObject* onPlacementChange(QWidget* view, std::function<void()> onChange);

} // namespace kavri::view
