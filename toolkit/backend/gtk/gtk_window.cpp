// One toolkit window as a borderless GtkWindow.
#include "toolkit/backend/gtk/gtk_window.h"

#include <cmath>

#include "toolkit/render/cairo/cairo_canvas.h"

namespace toolkit::gtk {
namespace {

// Ties a borderless GTK window and its drawing area to a WindowHost. GTK signals arrive in static
// handlers that get the object as their last argument, turn the GDK event into the toolkit's own
// and pass it to host_; calls from the toolkit go the other way, to the GTK widgets. rect_ and
// minimized_ are set at once by the toolkit's calls and later overwritten by what the window
// manager reports. pressed_ links the button, motion and grab handlers, so that a lost release is
// noticed.
Modifiers ModifiersOf(guint state) {
  Modifiers m;
  m.shift = (state & GDK_SHIFT_MASK) != 0;
  m.ctrl = (state & GDK_CONTROL_MASK) != 0;
  m.alt = (state & GDK_MOD1_MASK) != 0;
  return m;
}

// Letters are listed in both cases because the keyval already reflects Shift and Caps Lock. A key
// without an entry becomes kOther; OnKey passes on the character it types separately.
Key KeyOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Escape:
      return Key::kEscape;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return Key::kReturn;
    case GDK_KEY_BackSpace:
      return Key::kBackspace;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return Key::kDelete;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return Key::kLeft;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return Key::kRight;
    case GDK_KEY_Up:
      return Key::kUp;
    case GDK_KEY_Down:
      return Key::kDown;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return Key::kHome;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return Key::kEnd;
    case GDK_KEY_Page_Up:
      return Key::kPageUp;
    case GDK_KEY_Page_Down:
      return Key::kPageDown;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:  // Shift+Tab
      return Key::kTab;
    case GDK_KEY_a:
    case GDK_KEY_A:
      return Key::kA;
    case GDK_KEY_c:
    case GDK_KEY_C:
      return Key::kC;
    case GDK_KEY_v:
    case GDK_KEY_V:
      return Key::kV;
    case GDK_KEY_x:
    case GDK_KEY_X:
      return Key::kX;
    default:
      return Key::kOther;
  }
}

MouseEvent MouseOf(MouseAction action, double x, double y, double x_root, double y_root,
                   guint state) {
  MouseEvent e;
  e.action = action;
  // Floor, not a plain cast, which rounds towards zero: x = -0.5 gives -1, just outside the
  // window, where a cast would give 0, its first column.
  e.pos = {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
  e.screen = {static_cast<int>(std::floor(x_root)), static_cast<int>(std::floor(y_root))};
  e.mods = ModifiersOf(state);
  return e;
}

}  // namespace

// The order of the members in the class matters here: window_ is made before access_, which takes
// it, and access_ before area_, which it creates.
GtkNativeWindow::GtkNativeWindow(WindowHost& host, const NativeWindowParams& params)
    : host_(host),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      access_(std::make_unique<GtkAccess>(host, *this, window_)),
      area_(access_->NewCanvas()),
      rect_(params.rect) {
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, params.title.c_str());
  gtk_window_set_role(w, params.class_name.c_str());
  gtk_window_set_decorated(w, FALSE);
  gtk_window_set_keep_above(w, params.topmost ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(w, params.tool_window ? TRUE : FALSE);
  gtk_window_set_skip_pager_hint(w, params.tool_window ? TRUE : FALSE);
  gtk_window_set_default_size(w, rect_.Width(), rect_.Height());
  gtk_window_move(w, rect_.left, rect_.top);
  gtk_widget_set_can_focus(window_, TRUE);
  // A drawing area does not receive these events unless asked; without the mask the mouse handlers
  // connected below would stay silent.
  gtk_widget_add_events(area_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                   GDK_BUTTON_RELEASE_MASK | GDK_LEAVE_NOTIFY_MASK |
                                   GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  gtk_container_add(GTK_CONTAINER(window_), area_);
  g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(area_, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(area_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(area_, "leave-notify-event", G_CALLBACK(OnLeave), this);
  g_signal_connect(area_, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(area_, "grab-broken-event", G_CALLBACK(OnGrabBroken), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(OnState), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);
  // Only the area is made visible here; the window itself stays hidden until Show.
  gtk_widget_show(area_);
}

GtkNativeWindow::~GtkNativeWindow() {
  // Each timer's context points to this object, so the sources have to go first. Removing a source
  // also frees its context.
  for (const auto& [id, source] : timers_)
    g_source_remove(source);
  // No more signals reach this object once it is gone.
  g_signal_handlers_disconnect_by_data(area_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  // The accessible objects are retired while the widgets still exist. Destroying window_ then
  // takes area_ with it, so neither pointer may be used afterwards.
  access_.reset();
  gtk_widget_destroy(window_);
}

double GtkNativeWindow::Scale() const {
  return gtk_widget_get_scale_factor(window_);
}

// Picks the monitor by the window's centre: left 100 and width 400 look up x = 300. If GDK names
// no monitor there, the primary one is used, and without that a fixed 1024 by 768 area.
Rect GtkNativeWindow::WorkArea() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, rect_.left + rect_.Width() / 2,
                                                         rect_.top + rect_.Height() / 2);
  if (!monitor)
    monitor = gdk_display_get_primary_monitor(display);
  if (!monitor)
    return RectAt(0, 0, 1024, 768);
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return RectAt(area.x, area.y, area.width, area.height);
}

void GtkNativeWindow::Show(bool activate) {
  // A window shown again comes back where it was, not where the window manager would put it.
  gtk_window_move(GTK_WINDOW(window_), rect_.left, rect_.top);
  gtk_widget_show(window_);
  if (activate)
    gtk_window_present(GTK_WINDOW(window_));
}

void GtkNativeWindow::Hide() {
  gtk_widget_hide(window_);
}

// This is the widget's visible flag, which Show and Hide change; a minimized window still counts
// as shown.
bool GtkNativeWindow::IsShown() const {
  return gtk_widget_get_visible(window_);
}

// rect_ takes the request at once, so GetRect answers with it before the window manager has acted;
// OnConfigure then stores the real placement. GTK accepts only positive sizes, hence the minimum
// of 1 in the resize, while rect_ keeps the size as given.
void GtkNativeWindow::SetRect(const Rect& r) {
  rect_ = r;
  gtk_window_move(GTK_WINDOW(window_), r.left, r.top);
  gtk_window_resize(GTK_WINDOW(window_), std::max(1, r.Width()), std::max(1, r.Height()));
  gtk_widget_queue_draw(area_);
}

void GtkNativeWindow::Minimize() {
  // Set without waiting for the window manager; OnState follows with the state it reports.
  minimized_ = true;
  gtk_window_iconify(GTK_WINDOW(window_));
}

void GtkNativeWindow::Restore() {
  minimized_ = false;
  gtk_window_deiconify(GTK_WINDOW(window_));
  gtk_window_present(GTK_WINDOW(window_));
}

void GtkNativeWindow::Invalidate(const Rect& r) {
  if (r.Empty())
    return;
  gtk_widget_queue_draw_area(area_, r.left, r.top, r.Width(), r.Height());
}

void GtkNativeWindow::SetCursor(CursorKind cursor) {
  GdkWindow* gdk = gtk_widget_get_window(area_);
  // The area has no GdkWindow until it is realized, and a cursor set before that is dropped, not
  // remembered.
  if (!gdk)
    return;
  const char* name = cursor == CursorKind::kIBeam    ? "text"
                     : cursor == CursorKind::kHand   ? "pointer"
                     : cursor == CursorKind::kSizeNS ? "ns-resize"
                                                     : "default";
  GdkCursor* c = gdk_cursor_new_from_name(gdk_window_get_display(gdk), name);
  gdk_window_set_cursor(gdk, c);
  // The GdkWindow holds its own reference. c is null if the cursor theme lacks the name, and the
  // window then uses its parent's cursor.
  if (c)
    g_object_unref(c);
}

void GtkNativeWindow::SetTimer(int id, int interval_ms) {
  // Setting an id again replaces its timer. Without this the map would lose the old source, which
  // would go on firing and could no longer be removed.
  KillTimer(id);
  auto* context = new TimerContext{this, id};
  timers_[id] =
      g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(interval_ms), OnTimer, context,
                         [](gpointer p) { delete static_cast<TimerContext*>(p); });
}

void GtkNativeWindow::KillTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end())
    return;
  g_source_remove(it->second);
  timers_.erase(it);
}

bool GtkNativeWindow::SetIcon(std::span<const std::uint8_t> image) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool ok = gdk_pixbuf_loader_write(loader, image.data(), image.size(), nullptr);
  // The loader has to be closed before it is released, even after a failed write, so the call
  // stands before "&& ok", where short-circuiting cannot skip it.
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf)
    gtk_window_set_icon(GTK_WINDOW(window_), pixbuf);
  // The pixbuf belongs to the loader, so this comes after the window has taken its own reference.
  // The return below only compares the pointer.
  g_object_unref(loader);
  return pixbuf != nullptr;
}

Rect GtkNativeWindow::ScreenRect(const Rect& client) const {
  int x = rect_.left;
  int y = rect_.top;
  // Once realized, the area is asked for its actual origin; until then the last known position of
  // the window stands in.
  if (GdkWindow* gdk = gtk_widget_get_window(area_))
    gdk_window_get_origin(gdk, &x, &y);
  return client.Offset(x, y);
}

gboolean GtkNativeWindow::OnTimer(gpointer context) {
  auto* c = static_cast<TimerContext*>(context);
  // Last: the handler may kill this timer or destroy the window.
  c->self->host_.HostTimer(c->id);
  // Keeps the timer repeating until KillTimer. If the handler has removed the source, GLib ignores
  // this value.
  return G_SOURCE_CONTINUE;
}

gboolean GtkNativeWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  // Rounded outwards so that partly covered pixels are repainted too: a clip from 10.4 to 20.2
  // becomes 10 to 21.
  Rect dirty{static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)),
             static_cast<int>(std::ceil(x2)), static_cast<int>(std::ceil(y2))};
  render::CairoCanvas canvas(cr);
  static_cast<GtkNativeWindow*>(self)->host_.HostPaint(canvas, dirty);
  return TRUE;
}

gboolean GtkNativeWindow::OnButton(GtkWidget*, GdkEventButton* e, gpointer self) {
  // Double and triple presses come after their single presses: nothing more to do.
  if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE)
    return TRUE;
  MouseEvent m = MouseOf(e->type == GDK_BUTTON_PRESS ? MouseAction::kDown : MouseAction::kUp, e->x,
                         e->y, e->x_root, e->y_root, e->state);
  m.button = static_cast<int>(e->button);
  auto* w = static_cast<GtkNativeWindow*>(self);
  // Updated before the host is called, so that the flag is right if the handler leads to a lost
  // grab, and so that nothing here is touched after the call.
  if (m.button == 1)
    w->pressed_ = m.action == MouseAction::kDown;
  w->host_.HostMouse(m);
  return TRUE;
}

gboolean GtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* e, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  // A move without the button whose press we saw: its release went elsewhere.
  if (w->pressed_ && (e->state & GDK_BUTTON1_MASK) == 0)
    w->CaptureLost();
  w->host_.HostMouse(MouseOf(MouseAction::kMove, e->x, e->y, e->x_root, e->y_root, e->state));
  return TRUE;
}

void GtkNativeWindow::OnScaleChanged(GObject*, GParamSpec*, gpointer self) {
  static_cast<GtkNativeWindow*>(self)->host_.HostScaleChanged();
}

gboolean GtkNativeWindow::OnGrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer self) {
  // Another window or the window manager took the pointer while a button was held here.
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (w->pressed_)
    w->CaptureLost();
  return FALSE;
}

void GtkNativeWindow::CaptureLost() {
  // Cleared first: both callers test the flag, so one press is reported as lost at most once.
  pressed_ = false;
  host_.HostCaptureLost();
}

gboolean GtkNativeWindow::OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer self) {
  static_cast<GtkNativeWindow*>(self)->host_.HostMouse(
      MouseOf(MouseAction::kLeave, e->x, e->y, e->x_root, e->y_root, e->state));
  return TRUE;
}

gboolean GtkNativeWindow::OnScroll(GtkWidget*, GdkEventScroll* e, gpointer self) {
  MouseEvent m = MouseOf(MouseAction::kWheel, e->x, e->y, e->x_root, e->y_root, e->state);
  if (e->direction == GDK_SCROLL_UP)
    m.wheel = 1;
  if (e->direction == GDK_SCROLL_DOWN)
    m.wheel = -1;
  // Smooth events carry a distance instead of a direction. Only the sign of the vertical part
  // counts: -0.2 and -3 both give 1, and a purely horizontal scroll gives 0 and is not passed on.
  if (e->direction == GDK_SCROLL_SMOOTH)
    m.wheel = e->delta_y < 0 ? 1 : e->delta_y > 0 ? -1 : 0;
  if (m.wheel != 0)
    static_cast<GtkNativeWindow*>(self)->host_.HostMouse(m);
  return TRUE;
}

gboolean GtkNativeWindow::OnKey(GtkWidget*, GdkEventKey* e, gpointer self) {
  KeyEvent k;
  k.key = KeyOf(e->keyval);
  k.mods = ModifiersOf(e->state);
  gunichar c = gdk_keyval_to_unicode(e->keyval);
  // Only printable characters become text. Ctrl+C arrives as kC with empty text, and a plain "c"
  // as kC with the text "c".
  if (c >= 0x20 && c != 0x7F && !k.mods.ctrl && !k.mods.alt) {
    char buffer[8] = {};
    // The bytes are not null-terminated, so the returned length is needed; a character takes at
    // most 6 bytes.
    int n = g_unichar_to_utf8(c, buffer);
    k.text.assign(buffer, static_cast<size_t>(n));
  }
  static_cast<GtkNativeWindow*>(self)->host_.HostKey(k);
  // Stops GTK's own key handling for the window, such as moving the focus with Tab.
  return TRUE;
}

gboolean GtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // The toolkit decides: it destroys the window (through this object) or keeps it.
  static_cast<GtkNativeWindow*>(self)->host_.HostCloseRequest();
  // TRUE keeps GTK from destroying the window itself, which is its default answer to this event.
  return TRUE;
}

gboolean GtkNativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure* e, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  w->rect_ = RectAt(e->x, e->y, e->width, e->height);
  // Configure events come for moves as well, so the host can be told a size it already has.
  w->host_.HostResized({e->width, e->height});
  // FALSE lets GtkWindow's own handler run, which it needs to follow the new size. The focus
  // handlers below return FALSE for the same kind of reason.
  return FALSE;
}

gboolean GtkNativeWindow::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
  static_cast<GtkNativeWindow*>(self)->host_.HostFocus(true);
  return FALSE;
}

gboolean GtkNativeWindow::OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
  static_cast<GtkNativeWindow*>(self)->host_.HostFocus(false);
  return FALSE;
}

gboolean GtkNativeWindow::OnState(GtkWidget*, GdkEventWindowState* e, gpointer self) {
  // Other state changes, such as maximizing, leave minimized_ alone.
  if (e->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
    static_cast<GtkNativeWindow*>(self)->minimized_ =
        (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  }
  return FALSE;
}

}  // namespace toolkit::gtk
