// The base of every program window: creation from a layout, window operations, posting, painting.
#include "toolkit/window/window.h"

#include <algorithm>
#include <cstdio>

#include "toolkit/controls/container.h"
#include "toolkit/paint/focus_ring.h"
#include "toolkit/skin/skin_store.h"
#include "toolkit/window/app.h"
#include "toolkit/window/focus_order.h"
#include "toolkit/window/post_queue.h"

namespace toolkit {

const std::string& Notification::SenderName() const {
  static const std::string kEmpty;
  return sender ? sender->Name() : kEmpty;
}

Window::Window() : posts_(std::make_shared<PostQueue>()) {}

Window::~Window() {
  posts_->Close();
  native_.reset();
}

bool Window::Create(std::string_view class_name, std::string_view title, unsigned style) {
  if (native_)
    return true;
  backend_ = CurrentBackend();
  if (!backend_)
    return false;
  if (auto id = SkinResourceId())
    SkinStore::Instance().OpenResourceArchive(kSkinResourceType, *id);

  Layout layout;
  std::string error;
  LayoutBuilder builder(nullptr, [this](std::string_view kind) { return CreateControl(kind); });
  if (!builder.Build(SkinFile(), layout, error))
    FatalLayoutError(error);
  for (const Diagnostic& d : layout.diagnostics) {
    std::fprintf(stderr, "%s\n", FormatDiagnostic(d).c_str());
  }
  if (!layout.root)
    FatalLayoutError("Layout file '" + SkinFile() + "' holds no control");

  NativeWindowParams params;
  params.class_name = std::string(class_name);
  params.title = std::string(title);
  params.rect =
      RectAt(0, 0, std::max(1, layout.window.size.width), std::max(1, layout.window.size.height));
  params.topmost = (style & kStyleTopmost) != 0;
  params.tool_window = (style & kStyleToolWindow) != 0;
  std::unique_ptr<NativeWindow> native = backend_->CreateNativeWindow(*this, params);
  if (!native)
    return false;

  layout_ = std::move(layout);
  access_.Rebuild(layout_.root.get());
  access_.SetDefaultWindowName(params.title);
  native_ = std::move(native);
  client_ = {params.rect.Width(), params.rect.Height()};
  hot_ = captured_ = focused_ = nullptr;
  focus_shown_ = false;
  layout_.root->SetHost(this);
  layout_dirty_ = true;
  LayoutIfNeeded();
  posts_->Attach(backend_);
  InitWindow();
  return true;
}

bool Window::OnDefaultKey(Key key) {
  if (key == Key::kEscape) {
    Close();
    return true;
  }
  return false;
}

Control* Window::FindControl(std::string_view name) const {
  return FindControlByName(layout_.root.get(), name);
}

void Window::SetFocus(Control* control) {
  // Places and visibility as they are now: a page selected a moment ago is laid out first.
  LayoutIfNeeded();
  if (control == focused_)
    return;
  InvalidateFocusRing();
  Control* old = focused_;
  focused_ = control;
  InvalidateFocusRing();
  if (old && window_focused_)
    old->OnFocus(false);
  if (focused_ && window_focused_)
    focused_->OnFocus(true);
  if (native_)
    native_->AccessibleEvent(access_.IndexOf(focused_), AccessEvent::kFocus);
}

void Window::ShowFocus(bool shown) {
  if (shown == focus_shown_)
    return;
  focus_shown_ = shown;
  InvalidateFocusRing();
}

void Window::InvalidateFocusRing() {
  if (focused_ && focus_shown_)
    Invalidate(FocusRingArea(focused_->Position()));
}

void Window::Show(bool activate) {
  if (native_)
    native_->Show(activate);
}

void Window::Hide() {
  if (native_)
    native_->Hide();
}

double Window::Scale() const {
  return native_ ? native_->Scale() : 1.0;
}

bool Window::IsShown() const {
  return native_ && native_->IsShown();
}

Rect Window::GetRect() const {
  return native_ ? native_->GetRect() : Rect{};
}

void Window::Move(const Rect& r) {
  if (!native_)
    return;
  native_->SetRect(r);
  HostResized({r.Width(), r.Height()});
}

void Window::Minimize() {
  if (native_)
    native_->Minimize();
}

void Window::Restore() {
  if (native_ && native_->IsMinimized())
    native_->Restore();
}

bool Window::SetIcon(std::span<const std::uint8_t> image) {
  return native_ && native_->SetIcon(image);
}

bool Window::IsMinimized() const {
  return native_ && native_->IsMinimized();
}

void Window::CenterOnWorkArea() {
  if (!native_)
    return;
  Rect r = native_->GetRect();
  Rect area = native_->WorkArea();
  int x = area.left + (area.Width() - r.Width()) / 2;
  int y = area.top + (area.Height() - r.Height()) / 2;
  // Keep the whole window inside the work area; a window larger than it keeps its top-left in.
  x = std::max(area.left, std::min(x, area.right - r.Width()));
  y = std::max(area.top, std::min(y, area.bottom - r.Height()));
  native_->SetRect(RectAt(x, y, r.Width(), r.Height()));
}

void Window::Close() {
  Post([this] { HostCloseRequest(); });
}

void Window::HostCloseRequest() {
  if (native_ && OnCloseRequest())
    Destroy();
}

void Window::Destroy() {
  if (!native_)
    return;
  posts_->Close();
  native_.reset();
  hot_ = captured_ = focused_ = nullptr;
  dragging_ = false;
  // The control tree stays until the window is created again or the object goes, so a control
  // whose handler destroyed the window is still there when its handler returns.
  // Last: the object may delete itself here.
  OnFinalMessage();
}

bool Window::SetTimer(int id, int interval_ms) {
  if (!native_ || interval_ms <= 0)
    return false;
  native_->SetTimer(id, interval_ms);
  return true;
}

void Window::KillTimer(int id) {
  if (native_)
    native_->KillTimer(id);
}

void Window::Post(std::function<void()> task) {
  posts_->Post(std::move(task));
}

void Window::HostTimer(int id) {
  OnTimer(id);
}

void Window::LayoutIfNeeded() {
  if (!layout_dirty_ || !layout_.root)
    return;
  layout_dirty_ = false;
  layout_.root->SetPos(RectAt(0, 0, client_.width, client_.height));
  // Laying out can change visibility (tab pages) and mark it dirty again; one pass settles it.
  layout_dirty_ = false;
  if (focused_ && !CanTakeFocus(*focused_))
    SetFocus(nullptr);
}

void Window::HostResized(Size size) {
  if (size == client_)
    return;
  client_ = size;
  NeedLayout();
  LayoutIfNeeded();
}

void Window::HostScaleChanged() {
  // Screen positions in layout pixels change with the scale: a drag goes on from where the
  // pointer is next seen.
  if (dragging_)
    drag_rescaled_ = true;
  NeedLayout();
}

void Window::Invalidate(const Rect& r) {
  if (native_)
    native_->Invalidate(r);
}

void Window::NeedLayout() {
  layout_dirty_ = true;
  if (native_)
    native_->Invalidate(RectAt(0, 0, client_.width, client_.height));
}

void Window::SendNotify(Control& sender, std::string_view type, int param) {
  Notification n;
  n.type = std::string(type);
  n.sender = &sender;
  n.param = param;
  Notify(n);
}

FontSpec Window::ResolveFont(int id) const {
  return toolkit::ResolveFont(layout_.fonts, id);
}

TextMetrics* Window::Metrics() {
  return backend_ ? &backend_->Metrics() : nullptr;
}

std::string Window::ClipboardText() {
  return backend_ ? backend_->ClipboardText() : std::string();
}

void Window::SetClipboardText(const std::string& text) {
  if (backend_)
    backend_->SetClipboardText(text);
}

void Window::HostPaint(Canvas& canvas, const Rect& dirty) {
  LayoutIfNeeded();
  canvas.PushClip(dirty);
  canvas.FillRect(RectAt(0, 0, client_.width, client_.height), 0xFFFFFFFF);
  if (layout_.root && layout_.root->IsVisible())
    layout_.root->Paint(canvas);
  if (focus_shown_ && focused_ && CanTakeFocus(*focused_))
    PaintFocusRing(canvas, focused_->Position());
  canvas.PopClip();
}

void Window::HostFocus(bool focused) {
  if (focused == window_focused_)
    return;
  window_focused_ = focused;
  // The focused control keeps its place for when the window comes back; it only stops showing
  // its caret meanwhile.
  if (focused_)
    focused_->OnFocus(focused);
}

}  // namespace toolkit
