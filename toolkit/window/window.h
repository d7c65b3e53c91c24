// The base of every program window: a borderless native window whose whole content is a control
// tree built from a layout file of the skin. A program window derives from it, names its layout
// (SkinFile), and reacts through the hooks (Notify, OnDefaultKey, OnTimer, ...). All texts are
// UTF-8; a program holding wide or ANSI texts converts them where it calls the toolkit.
// Every member runs on the user-interface thread, except Post.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/access/access_model.h"
#include "toolkit/base/display_scale.h"
#include "toolkit/controls/control.h"
#include "toolkit/controls/control_host.h"
#include "toolkit/markup/layout_builder.h"
#include "toolkit/window/backend.h"

namespace toolkit {

class PostQueue;

// Resource type of the skin package in the program's resources.
inline constexpr std::string_view kSkinResourceType = "ZIPRES";

enum WindowStyle : unsigned {
  kStyleNormal = 0,
  kStyleTopmost = 1u << 0,     // stays above other windows
  kStyleToolWindow = 1u << 1,  // no taskbar button
};

struct Notification {
  std::string type;  // "click", "selectchanged", "textchanged"
  Control* sender = nullptr;
  int param = 0;  // "selectchanged": the new page index
  const std::string& SenderName() const;
};

class Window : public ControlHost, public WindowHost {
 public:
  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the native window (hidden) and builds the control tree of SkinFile(), sized by the
  // layout, then calls InitWindow. A layout that cannot be found, read or parsed ends the process
  // (FatalLayoutError). False, with nothing created, when there is no backend or the system
  // refuses the window.
  bool Create(std::string_view class_name, std::string_view title, unsigned style);
  bool IsCreated() const { return native_ != nullptr; }

  // --- what the program window answers ---
  virtual std::string SkinFile() const = 0;
  // The id of the "ZIPRES" resource holding the skin package: the first window that answers
  // registers it as the process-wide archive. nullopt: use whatever archive is registered.
  virtual std::optional<int> SkinResourceId() const { return std::nullopt; }
  virtual void InitWindow() {}
  virtual void Notify(const Notification&) {}
  // Makes a control for a kind the toolkit does not know; nullptr: skipped and reported.
  virtual std::unique_ptr<Control> CreateControl(std::string_view /*kind*/) { return nullptr; }
  // Escape and Enter come here first. Return true when handled (the key goes no further).
  // The default closes the window on Escape.
  virtual bool OnDefaultKey(Key key);
  virtual void OnTimer(int /*id*/) {}
  // Every input event is offered here first; return true to consume it.
  virtual bool PreTranslate(const InputEvent&) { return false; }
  // A close request (Close(), or the system's). Return true to destroy the window (the default).
  virtual bool OnCloseRequest() { return true; }
  // Called last, after the window has been destroyed; the object may delete itself here.
  virtual void OnFinalMessage() {}

  // --- controls ---
  Control* Root() const { return layout_.root.get(); }
  // nullptr when no control has the name.
  Control* FindControl(std::string_view name) const;
  template <class T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(FindControl(name));
  }
  const WindowSettings& Settings() const { return layout_.window; }
  const std::vector<Diagnostic>& Diagnostics() const { return layout_.diagnostics; }
  // The control that has the keyboard focus (keys go to it); nullptr for none. It keeps it while
  // the window is inactive. A focused control that can no longer take the focus (hidden,
  // disabled) loses it at the next layout.
  Control* Focused() const { return focused_; }
  void SetFocus(Control* control);
  // Whether the focus is drawn: from a key pressed in the window until the next mouse press, so
  // that the skin's look stays as it is for the mouse and the keyboard sees where it is.
  bool FocusShown() const { return focus_shown_; }

  // --- what screen readers are told ---
  // The window's name and role (the title and kWindow unless the program says otherwise).
  void SetAccessibleName(std::string name);
  void SetAccessibleRole(AccessRole role);
  const AccessModel& Access() const { return access_; }

  // --- display scale ---
  // Device pixels per layout pixel on the window's monitor (1 at 100 %, 1.5 at 150 %; 1 before
  // Create). Layout, controls, input and GetRect are in layout pixels.
  double Scale() const;
  // A rectangle of the client area in the window's device pixels: the one place where layout
  // pixels become the system's (the skin viewer's tree, accessibility).
  Rect ToDevice(const Rect& r) const { return ToDeviceRect(r, Scale()); }

  // --- the window ---
  void Show(bool activate = true);
  void Hide();
  bool IsShown() const;
  // Screen rectangle; empty before Create.
  Rect GetRect() const;
  // Moves and resizes; the content is laid out again and repainted.
  void Move(const Rect& r);
  void Minimize();
  // Brings a minimised window back; does nothing to one that is not minimised.
  void Restore();
  bool IsMinimized() const;
  // The window's icon (taskbar, task switcher) from PNG or ICO bytes; false when they cannot be
  // decoded or before Create.
  bool SetIcon(std::span<const std::uint8_t> image);
  // Centres on the work area of the nearest monitor, kept inside it.
  void CenterOnWorkArea();
  // Asks the window to close, after the current event: OnCloseRequest, then destruction.
  void Close();
  // Destroys the native window now, then calls OnFinalMessage.
  void Destroy();
  // Timers call OnTimer(id) every interval_ms. False before Create.
  bool SetTimer(int id, int interval_ms);
  void KillTimer(int id);
  // Thread-safe: runs task on the window's thread, in the order of the calls; tasks still queued
  // when the window is destroyed are dropped.
  void Post(std::function<void()> task);
  // Lays out now if anything changed since the last layout.
  void LayoutIfNeeded();

  // --- ControlHost ---
  void Invalidate(const Rect& r) override;
  void NeedLayout() override;
  void SendNotify(Control& sender, std::string_view type, int param) override;
  FontSpec ResolveFont(int id) const override;
  TextMetrics* Metrics() override;
  void SetCursor(CursorKind cursor) override { cursor_ = cursor; }
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  void SetCapture(Control* control) override { captured_ = control; }
  void AccessibleChanged(Control& control, AccessEvent event) override;

  // --- WindowHost: called by the backend ---
  void HostPaint(Canvas& canvas, const Rect& dirty) override;
  void HostMouse(const MouseEvent& e) override;
  void HostKey(const KeyEvent& e) override;
  void HostTimer(int id) override;
  void HostResized(Size size) override;
  void HostScaleChanged() override;
  void HostCloseRequest() override;
  void HostFocus(bool focused) override;
  void HostCaptureLost() override;
  AccessModel& Accessibility() override { return access_; }

 private:
  bool InCaption(Point p) const;
  void UpdateHot(Control* hot);
  void ApplyCursor();
  void ShowFocus(bool shown);
  void InvalidateFocusRing();

  Layout layout_;
  std::unique_ptr<NativeWindow> native_;
  Backend* backend_ = nullptr;
  std::shared_ptr<PostQueue> posts_;
  Size client_;
  bool layout_dirty_ = true;
  Control* hot_ = nullptr;
  Control* captured_ = nullptr;
  Control* focused_ = nullptr;
  bool focus_shown_ = false;
  bool window_focused_ = true;  // the native window has the system's keyboard focus
  CursorKind cursor_ = CursorKind::kArrow;
  CursorKind shown_cursor_ = CursorKind::kArrow;
  bool dragging_ = false;
  bool drag_rescaled_ = false;  // the scale changed mid-drag: the next move anchors it again
  Point drag_start_screen_;
  Rect drag_start_rect_;
  AccessModel access_{*this};
};

}  // namespace toolkit
