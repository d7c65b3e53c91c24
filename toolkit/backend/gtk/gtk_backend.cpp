// The GTK 3 backend: display, message loop, hand-over of work, clipboard, error box.
#include "toolkit/backend/gtk/gtk_backend.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "toolkit/backend/gtk/gtk_window.h"
#include "toolkit/render/cairo/cairo_canvas.h"

namespace toolkit::gtk {
namespace {

// Runs GTK's main loop for the toolkit and gives it windows, the clipboard, text metrics and an
// error box. Work handed to Wake waits in tasks_ until the main loop calls Drain, which takes out
// the whole batch and runs it. mutex_ guards tasks_ and idle_, while quit_ and exit_code_, which
// carry the outcome of Quit to Run, have no lock. MakeGtkBackend initialises GTK and has to
// succeed first.
class GtkBackend : public Backend {
 public:
  ~GtkBackend() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (idle_)
      g_source_remove(idle_);
  }

  std::unique_ptr<NativeWindow> CreateNativeWindow(WindowHost& host,
                                                   const NativeWindowParams& params) override {
    return std::make_unique<GtkNativeWindow>(host, params);
  }

  // Tasks go into one queue drained by one idle source, so they run in the order of the calls.
  void Wake(std::function<void()> task) override {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
    // A non-zero idle_ means a source is pending, so three calls in a row add just one. Adding it
    // under the lock gets idle_ stored before Drain can clear it. The default priority keeps tasks
    // from waiting behind GTK's redraws.
    if (!idle_)
      idle_ = g_idle_add_full(G_PRIORITY_DEFAULT, &GtkBackend::Drain, this, nullptr);
  }

  int Run() override {
    // A Quit that came before the loop started has only set the flag; gtk_main would not notice it
    // and would keep running.
    if (!quit_)
      gtk_main();
    quit_ = false;
    return exit_code_;
  }

  void Quit(int exit_code) override {
    exit_code_ = exit_code;
    quit_ = true;
    if (gtk_main_level() > 0)
      gtk_main_quit();
  }

  void ShowErrorBox(std::string_view title, std::string_view text) override {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    std::string message(text);
    // The text goes in as an argument of "%s", so a percent sign in it is shown as it stands.
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                            GTK_BUTTONS_OK, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), std::string(title).c_str());
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
  }

  std::string ClipboardText() override {
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    std::string out = text ? text : "";
    g_free(text);
    return out;
  }

  void SetClipboardText(const std::string& text) override {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(),
                           static_cast<gint>(text.size()));
  }

  TextMetrics& Metrics() override { return metrics_; }

 private:
  static gboolean Drain(gpointer self_pointer) {
    auto* self = static_cast<GtkBackend*>(self_pointer);
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      batch.swap(self->tasks_);
      self->idle_ = 0;
    }
    // The lock is released by now, so a task may call Wake; with idle_ back at 0, that schedules a
    // new source for the next batch.
    for (auto& task : batch)
      task();
    return G_SOURCE_REMOVE;
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  guint idle_ = 0;
  bool quit_ = false;
  int exit_code_ = 0;
  render::CairoTextMetrics metrics_;
};

}  // namespace

std::unique_ptr<Backend> MakeGtkBackend(int& argc, char**& argv) {
  // Windows place themselves (centring, dragging by the caption), which X11 allows and Wayland
  // does not: prefer X11 (XWayland on a Wayland desktop).
  gdk_set_allowed_backends("x11,*");
  // Opens the display, so the choice of backends has to come before it. Unlike gtk_init, it
  // returns on failure instead of ending the process.
  if (!gtk_init_check(&argc, &argv))
    return nullptr;
  return std::make_unique<GtkBackend>();
}

}  // namespace toolkit::gtk
