// The names and roles that screen readers give the setup program's windows and controls.
#include "ui/screen_reader_names.h"

#include <string>
#include <string_view>

#include "product/product_values.h"

namespace {

using toolkit::AccessRole;

constexpr char kClose[] = "Chiudi";

struct Entry {
  std::string_view layout;   // the window's skin file
  std::string_view control;  // empty: the window itself
  const char* name;          // nullptr: the product's name
  AccessRole role;           // kNone: the kind's own
};

// The texts are those the windows show or the ones their pictures mean.
constexpr Entry kEntries[] = {
    {"install.xml", "", nullptr, AccessRole::kWindow},
    {"install.xml", "btn_min", "Riduci a icona", AccessRole::kNone},
    {"install.xml", "btn_close", kClose, AccessRole::kNone},
    // Drawn as links: blue text, no button face.
    {"install.xml", "btn_PrivacyPolicy", "", AccessRole::kLink},
    {"install.xml", "btn_EULA", "", AccessRole::kLink},
    // The field's label, without its colon.
    {"install.xml", "edit_dir", "Percorso di installazione", AccessRole::kNone},
    {"eula.xml", "", "Contratto di licenza", AccessRole::kDialog},
    {"eula.xml", "btn_close", kClose, AccessRole::kNone},
    // The window's title strip is cut short in the skin; the link that opens it has it whole.
    {"privacypolicy.xml", "", "politica sulla riservatezza", AccessRole::kDialog},
    {"privacypolicy.xml", "btn_close", kClose, AccessRole::kNone},
    // The message boxes show no title: like the system's, they are named by the program.
    {"msgBox.xml", "", nullptr, AccessRole::kDialog},
    {"msgBox.xml", "btn_close", kClose, AccessRole::kNone},
    {"pathmsgbox.xml", "", nullptr, AccessRole::kDialog},
    {"pathmsgbox.xml", "btn_close", kClose, AccessRole::kNone},
};

}  // namespace

void NameForScreenReaders(toolkit::Window& window) {
  const std::string layout = window.SkinFile();
  for (const Entry& entry : kEntries) {
    if (entry.layout != layout) {
      continue;
    }
    const std::string name = entry.name ? entry.name : kProductName;
    if (entry.control.empty()) {
      window.SetAccessibleName(name);
      window.SetAccessibleRole(entry.role);
      continue;
    }
    toolkit::Control* control = window.FindControl(entry.control);
    if (control == nullptr) {
      continue;
    }
    if (!name.empty()) {
      control->SetAccessibleName(name);
    }
    if (entry.role != AccessRole::kNone) {
      control->SetAccessibleRole(entry.role);
    }
  }
}
