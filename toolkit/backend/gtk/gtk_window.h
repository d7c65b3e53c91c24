// One toolkit window as a borderless GtkWindow with a drawing area: input, painting, timers,
// placement and state.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>

#include "toolkit/backend/gtk/gtk_access.h"
#include "toolkit/window/backend.h"

namespace toolkit::gtk {

class GtkNativeWindow : public NativeWindow {
 public:
  GtkNativeWindow(WindowHost& host, const NativeWindowParams& params);
  ~GtkNativeWindow() override;

  // GTK's own scale (GDK_SCALE, the desktop's setting): GTK lays windows out in layout pixels
  // and hands out cairo contexts that draw at the device's resolution.
  double Scale() const override;
  void Show(bool activate) override;
  void Hide() override;
  bool IsShown() const override;
  void SetRect(const Rect& r) override;
  Rect GetRect() const override { return rect_; }
  void Minimize() override;
  void Restore() override;
  bool IsMinimized() const override { return minimized_; }
  Rect WorkArea() const override;
  void Invalidate(const Rect& r) override;
  void SetCursor(CursorKind cursor) override;
  void SetTimer(int id, int interval_ms) override;
  void KillTimer(int id) override;
  bool SetIcon(std::span<const std::uint8_t> image) override;
  Rect ScreenRect(const Rect& client) const override;
  void AccessibleEvent(int index, AccessEvent event) override { access_->Event(index, event); }

 private:
  struct TimerContext {
    GtkNativeWindow* self;
    int id;
  };
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer self);
  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer self);
  static gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer self);
  static gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* e, gpointer self);
  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean OnState(GtkWidget*, GdkEventWindowState* e, gpointer self);
  static gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken* e, gpointer self);
  static void OnScaleChanged(GObject*, GParamSpec*, gpointer self);
  void CaptureLost();
  static gboolean OnTimer(gpointer context);

  WindowHost& host_;
  GtkWidget* window_;
  std::unique_ptr<GtkAccess> access_;
  GtkWidget* area_;
  Rect rect_;
  bool minimized_ = false;
  bool pressed_ = false;  // the first button went down here and its release has not come
  std::map<int, guint> timers_;
};

}  // namespace toolkit::gtk
