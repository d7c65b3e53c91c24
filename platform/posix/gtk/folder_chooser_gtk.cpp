// The folder browser on the Linux desktop: GTK's folder chooser, opened without an owner and
// without a modal loop of its own, starting at drive C: of the system root with every drive as a
// shortcut. The one GTK file outside toolkit/backend/: it needs the system root's drives, which the
// toolkit does not know, and only the GUI program links it (docs/architecture.md).
#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "platform/code_page.h"
#include "platform/folder_chooser.h"
#include "platform/posix/drive_folders.h"

namespace platform {
namespace {

struct OpenChooser {
  GtkWidget* dialog = nullptr;
  FolderChoice done;
};

// At most one browser at a time; GTK runs on the user-interface thread only.
OpenChooser* g_open = nullptr;

void OnResponse(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<OpenChooser> open(static_cast<OpenChooser*>(data));
  g_open = nullptr;
  std::optional<std::u16string> folder;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      folder = posix::WindowsFolderOf(name);
      g_free(name);
    }
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
  FolderChoice done = std::move(open->done);
  open.reset();
  if (done) {
    done(std::move(folder));
  }
}

}  // namespace

void ChooseFolder(const std::u16string& title, FolderChoice done) {
  if (g_open != nullptr) {
    gtk_window_present(GTK_WINDOW(g_open->dialog));
    return;
  }
  const std::string titleUtf8 = WideToUtf8(title);
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      titleUtf8.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Annulla",
      GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_ACCEPT, nullptr);
  // A window of its own, not a dialog of the program's windows, which window managers keep above
  // all of them: the setup window must come forward when the user goes back to it.
  gtk_window_set_type_hint(GTK_WINDOW(dialog), GDK_WINDOW_TYPE_HINT_NORMAL);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  for (const posix::DriveFolder& drive : posix::DriveFolders()) {
    gtk_file_chooser_add_shortcut_folder(chooser, drive.native.c_str(), nullptr);
    if (drive.letter == 'C') {
      gtk_file_chooser_set_current_folder(chooser, drive.native.c_str());
    }
  }
  auto* open = new OpenChooser{dialog, std::move(done)};
  g_open = open;
  g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), open);
  gtk_widget_show(dialog);
  // Smaller than the chooser's own default, so the setup window stays in sight around it.
  gtk_window_resize(GTK_WINDOW(dialog), 760, 520);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace platform
