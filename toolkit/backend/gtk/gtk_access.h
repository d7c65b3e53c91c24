// The ATK side of a toolkit window on GTK: a drawing area whose accessible object presents the
// window's controls (its AccessModel) as ATK objects, which GTK hands to the AT-SPI bus that
// screen readers (Orca) read; the window's own name and role; and the announcement of changes.
#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "toolkit/window/backend.h"

namespace toolkit::gtk {

class GtkAccess {
 public:
  GtkAccess(WindowHost& host, const NativeWindow& window, GtkWidget* toplevel);
  // Every object handed out becomes defunct: screen readers may still hold them.
  ~GtkAccess();
  GtkAccess(const GtkAccess&) = delete;
  GtkAccess& operator=(const GtkAccess&) = delete;

  // A new drawing area (owned by the caller's container) whose accessible object lists the
  // controls. Made once.
  GtkWidget* NewCanvas();
  // Announces a change (NativeWindow::AccessibleEvent).
  void Event(int index, AccessEvent event);

  // --- for the ATK objects ---
  AccessModel& Model() { return host_.Accessibility(); }
  // The control's object, made on first use; nullptr for an index out of range. Not referenced.
  AtkObject* Child(int index);
  // A client rectangle on the screen, and relative to the top-level window.
  Rect OnScreen(const Rect& client) const { return window_.ScreenRect(client); }
  Rect InWindow(const Rect& client) const;

 private:
  void UpdateWindow();
  void AnnounceStates(int index);

  WindowHost& host_;
  const NativeWindow& window_;
  GtkWidget* toplevel_;
  GtkWidget* canvas_ = nullptr;
  std::vector<AtkObject*> children_;  // by index; referenced, or nullptr until asked for
  int focused_ = -1;                  // the child last announced as focused
};

}  // namespace toolkit::gtk
