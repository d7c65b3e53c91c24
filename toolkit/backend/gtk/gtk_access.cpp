// The ATK objects of a toolkit window's controls: one GObject per control, made when the screen
// reader first asks for it, reading the window's AccessModel each time it is asked.
#include "toolkit/backend/gtk/gtk_access.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

namespace toolkit::gtk {
namespace {

// Shows the controls painted on one GtkDrawingArea to ATK as children of that area's own
// accessible. The GtkAccess pointer kept on the canvas under kAccessKey is the link: questions
// from ATK go through it to Child and the model. Changes travel the other way, through Event,
// which emits signals measured against the states and text length last announced. NewCanvas has to
// come before the first Child call, since children take the canvas's accessible as their parent.
// The destructor cuts both links, so an object that a reader still holds answers as defunct.
constexpr char kAccessKey[] = "tessaron-access";

// A GObject type registered once, with its class set up by class_init (of the exact signature
// GLib calls) and the interfaces given.
struct Interface {
  GType type;
  GInterfaceInitFunc init;
};

// A type name can be registered once in a process, so the callers keep the result in a
// function-local static. The interfaces are added before the type is returned, hence before an
// instance can exist. The sizes must be no smaller than the parent's, whose structs come first in
// memory.
GType RegisterType(GType parent, const char* name, guint class_size, GClassInitFunc class_init,
                   guint instance_size, std::initializer_list<Interface> interfaces = {}) {
  const GType type =
      g_type_register_static_simple(parent, g_intern_static_string(name), class_size, class_init,
                                    instance_size, nullptr, GTypeFlags{});
  for (const Interface& i : interfaces) {
    const GInterfaceInfo info{i.init, nullptr, nullptr};
    g_type_add_interface_static(type, i.type, &info);
  }
  return type;
}

// Null when GTK has already parted the accessible from its widget, or when the GtkAccess
// destructor has cleared the key. A reader's reference can keep the accessible alive past both, so
// callers treat null as no children.
GtkAccess* AccessOfCanvas(AtkObject* canvas_accessible) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(canvas_accessible));
  return widget ? static_cast<GtkAccess*>(g_object_get_data(G_OBJECT(widget), kAccessKey))
                : nullptr;
}

// ---- the drawing area, whose accessible object lists the controls ----

AtkObjectClass* g_canvas_accessible_parent = nullptr;

gint CanvasChildCount(AtkObject* self) {
  GtkAccess* access = AccessOfCanvas(self);
  return access ? access->Model().Count() : 0;
}

// ATK's ref_child gives the caller a reference of its own, while Child returns the pointer that
// children_ owns. Without g_object_ref the reader's unref would release the window's reference.
AtkObject* CanvasRefChild(AtkObject* self, gint index) {
  GtkAccess* access = AccessOfCanvas(self);
  AtkObject* child = access ? access->Child(index) : nullptr;
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

void CanvasInitialize(AtkObject* self, gpointer data) {
  // The override has replaced the parent's entry, so it must be called by hand; it goes first, so
  // that the role set below is the one that stays.
  g_canvas_accessible_parent->initialize(self, data);
  // Only holds the controls: nothing for a screen reader to say about it.
  atk_object_set_role(self, ATK_ROLE_FILLER);
}

void CanvasAccessibleClassInit(gpointer klass, gpointer) {
  g_canvas_accessible_parent = ATK_OBJECT_CLASS(g_type_class_peek_parent(klass));
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = &CanvasChildCount;
  atk->ref_child = &CanvasRefChild;
  atk->initialize = &CanvasInitialize;
}

GType CanvasAccessibleType() {
  static const GType type = RegisterType(GTK_TYPE_WIDGET_ACCESSIBLE, "TessaronCanvasAccessible",
                                         sizeof(GtkWidgetAccessibleClass),
                                         &CanvasAccessibleClassInit, sizeof(GtkWidgetAccessible));
  return type;
}

void CanvasClassInit(gpointer klass, gpointer) {
  // GTK makes a widget's accessible from the type named by its class. Without this line the canvas
  // would get the stock accessible, which knows nothing of the painted controls.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), CanvasAccessibleType());
}

GType CanvasType() {
  static const GType type =
      RegisterType(GTK_TYPE_DRAWING_AREA, "TessaronCanvas", sizeof(GtkDrawingAreaClass),
                   &CanvasClassInit, sizeof(GtkDrawingArea));
  return type;
}

// ---- one control ----

struct TkControl {
  // Has to stay the first member: GObject reads the start of the instance as its parent struct,
  // and ControlOf casts without a check.
  AtkObject parent;
  GtkAccess* access;  // nullptr once the window is gone: the object is defunct
  // One number for the place in the model, in children_ and under the ATK parent; Child sets it.
  int index;
  gchar* name;      // the last name handed out (ATK returns it unowned)
  unsigned states;  // the states last announced
  glong length;     // the text's length in characters last announced (text objects)
};
GObjectClass* g_control_parent = nullptr;

TkControl* ControlOf(gpointer object) {
  return static_cast<TkControl*>(object);
}

// Each call reads a fresh node, and the model settles the layout first, so a mere question may lay
// the window out. The two empty answers differ: nullopt means the window is gone, a node with role
// kNone means the model has no such index.
std::optional<AccessNode> NodeOf(gpointer object) {
  TkControl* c = ControlOf(object);
  if (!c->access)
    return std::nullopt;
  return c->access->Model().Node(c->index);
}

bool Pressable(AccessRole role) {
  return role == AccessRole::kPushButton || role == AccessRole::kLink;
}

AtkRole AtkRoleOf(AccessRole role) {
  switch (role) {
    case AccessRole::kWindow:
      return ATK_ROLE_FRAME;
    case AccessRole::kDialog:
      return ATK_ROLE_DIALOG;
    case AccessRole::kPushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case AccessRole::kLink:
      return ATK_ROLE_LINK;
    case AccessRole::kStaticText:
      return ATK_ROLE_STATIC;
    case AccessRole::kEditableText:
      return ATK_ROLE_ENTRY;
    case AccessRole::kProgressBar:
      return ATK_ROLE_PROGRESS_BAR;
    case AccessRole::kScrollBar:
      return ATK_ROLE_SCROLL_BAR;
    case AccessRole::kNone:
      break;
  }
  return ATK_ROLE_UNKNOWN;
}

// The text a text object exposes: a static text's words, a field's content.
std::string TextOf(const AccessNode& node) {
  return node.role == AccessRole::kEditableText ? node.value.text : node.name;
}

const gchar* ControlName(AtkObject* self) {
  TkControl* c = ControlOf(self);
  const std::optional<AccessNode> node = NodeOf(self);
  g_free(c->name);
  // The node is a local copy that dies on return, so its text is duplicated into the object. The
  // pointer handed out lasts until the next name request or the finalize. A defunct object gives
  // an empty string, not null.
  c->name = g_strdup(node ? node->name.c_str() : "");
  return c->name;
}

AtkRole ControlRole(AtkObject* self) {
  const std::optional<AccessNode> node = NodeOf(self);
  return node ? AtkRoleOf(node->role) : ATK_ROLE_UNKNOWN;
}

gint ControlIndexInParent(AtkObject* self) {
  return ControlOf(self)->index;
}

// The model's kUnavailable, kInvisible and kOffscreen mark a lack where ATK marks a presence,
// hence the inverted tests. A disabled button scrolled out of view has bits 4 and 16 set: it gets
// VISIBLE, but not ENABLED, SENSITIVE or SHOWING. An invisible control gets neither VISIBLE nor
// SHOWING.
void AddStates(AtkStateSet* set, const AccessNode& node) {
  if ((node.states & access_state::kUnavailable) == 0) {
    atk_state_set_add_state(set, ATK_STATE_ENABLED);
    atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  }
  if ((node.states & access_state::kInvisible) == 0) {
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    if ((node.states & access_state::kOffscreen) == 0)
      atk_state_set_add_state(set, ATK_STATE_SHOWING);
  }
  if (node.states & access_state::kFocusable)
    atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  if (node.states & access_state::kFocused)
    atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  if (node.role == AccessRole::kEditableText) {
    atk_state_set_add_state(set, ATK_STATE_EDITABLE);
    atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
  }
  if (node.role == AccessRole::kScrollBar)
    atk_state_set_add_state(set, ATK_STATE_VERTICAL);
  if (node.role == AccessRole::kProgressBar || node.role == AccessRole::kStaticText)
    atk_state_set_add_state(set, ATK_STATE_READ_ONLY);
}

AtkStateSet* ControlStates(AtkObject* self) {
  AtkStateSet* set = atk_state_set_new();
  const std::optional<AccessNode> node = NodeOf(self);
  if (!node) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  AddStates(set, *node);
  return set;
}

void ControlFinalize(GObject* self) {
  g_free(ControlOf(self)->name);
  g_control_parent->finalize(self);
}

void ControlClassInit(gpointer klass, gpointer) {
  // Runs for ControlType alone: the value and text types register without a class_init and inherit
  // these entries. So g_control_parent stays AtkObject's class, and ControlFinalize chains to the
  // right parent for all three types.
  g_control_parent = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = &ControlName;
  atk->get_role = &ControlRole;
  atk->get_index_in_parent = &ControlIndexInParent;
  atk->ref_state_set = &ControlStates;
  G_OBJECT_CLASS(klass)->finalize = &ControlFinalize;
}

void ControlExtents(AtkComponent* self, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType coord_type) {
  TkControl* c = ControlOf(self);
  // A node with a value implies that c->access is set, which the branch below relies on. Without
  // one the outputs are still written, from a default Rect.
  const std::optional<AccessNode> node = NodeOf(self);
  Rect r;
  if (node)
    r = coord_type == ATK_XY_SCREEN ? c->access->OnScreen(node->rect)
                                    : c->access->InWindow(node->rect);
  *x = r.left;
  *y = r.top;
  *width = r.Width();
  *height = r.Height();
}

gboolean ControlGrabFocus(AtkComponent* self) {
  TkControl* c = ControlOf(self);
  return c->access && c->access->Model().Focus(c->index);
}

void ControlComponentInit(gpointer interface, gpointer) {
  auto* iface = static_cast<AtkComponentIface*>(interface);
  iface->get_extents = &ControlExtents;
  iface->grab_focus = &ControlGrabFocus;
}

gint ControlActionCount(AtkAction* self) {
  const std::optional<AccessNode> node = NodeOf(self);
  return node && Pressable(node->role) ? 1 : 0;
}

gboolean ControlDoAction(AtkAction* self, gint i) {
  TkControl* c = ControlOf(self);
  // A count of 1 implies a living window, so c->access needs no second test. For a button, Press
  // only posts the click: TRUE means it was accepted, not that its handler has run. A disabled or
  // hidden button gives FALSE.
  return i == 0 && ControlActionCount(self) == 1 && c->access->Model().Press(c->index);
}

const gchar* ControlActionName(AtkAction* self, gint i) {
  return i == 0 && ControlActionCount(self) == 1 ? "click" : nullptr;
}

const gchar* ControlActionLocalizedName(AtkAction* self, gint i) {
  return i == 0 && ControlActionCount(self) == 1 ? kAccessPressAction : nullptr;
}

void ControlActionInit(gpointer interface, gpointer) {
  auto* iface = static_cast<AtkActionIface*>(interface);
  iface->get_n_actions = &ControlActionCount;
  iface->do_action = &ControlDoAction;
  iface->get_name = &ControlActionName;
  iface->get_localized_name = &ControlActionLocalizedName;
}

// Its instances start zeroed: no window, no name, nothing announced.
GType ControlType() {
  static const GType type = RegisterType(
      ATK_TYPE_OBJECT, "TessaronControlAccessible", sizeof(AtkObjectClass), &ControlClassInit,
      sizeof(TkControl),
      {{ATK_TYPE_COMPONENT, &ControlComponentInit}, {ATK_TYPE_ACTION, &ControlActionInit}});
  return type;
}

// ---- a control with a value: the progress bar, a scroll bar ----

AccessValue ValueOf(gpointer self) {
  const std::optional<AccessNode> node = NodeOf(self);
  return node ? node->value : AccessValue{};
}

// A caller may pass null for the part it does not want. The text is a new string that the caller
// frees.
void ValueAndText(AtkValue* self, gdouble* value, gchar** text) {
  const AccessValue v = ValueOf(self);
  if (value)
    *value = v.current;
  if (text)
    *text = g_strdup(v.text.c_str());
}

AtkRange* ValueRange(AtkValue* self) {
  const AccessValue v = ValueOf(self);
  return atk_range_new(v.minimum, v.maximum, nullptr);
}

void SetDouble(GValue* out, double number) {
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, number);
}

// The older interface, which some readers still use.
void ValueCurrent(AtkValue* self, GValue* out) {
  SetDouble(out, ValueOf(self).current);
}
void ValueMinimum(AtkValue* self, GValue* out) {
  SetDouble(out, ValueOf(self).minimum);
}
void ValueMaximum(AtkValue* self, GValue* out) {
  SetDouble(out, ValueOf(self).maximum);
}

void ValueInit(gpointer interface, gpointer) {
  auto* iface = static_cast<AtkValueIface*>(interface);
  iface->get_value_and_text = &ValueAndText;
  iface->get_range = &ValueRange;
  iface->get_current_value = &ValueCurrent;
  iface->get_minimum_value = &ValueMinimum;
  iface->get_maximum_value = &ValueMaximum;
}

GType ValueControlType() {
  static const GType type =
      RegisterType(ControlType(), "TessaronValueAccessible", sizeof(AtkObjectClass), nullptr,
                   sizeof(TkControl), {{ATK_TYPE_VALUE, &ValueInit}});
  return type;
}

// ---- a control with text: a static text, the text field ----

std::string TextOfObject(gpointer self) {
  const std::optional<AccessNode> node = NodeOf(self);
  return node ? TextOf(*node) : std::string();
}

// Characters [start, end) of a UTF-8 text; end -1: to the end.
gchar* Characters(const std::string& text, glong start, glong end) {
  // ATK offsets count characters, not bytes, and clamping keeps g_utf8_substring inside the text.
  // "città" has 5 characters in 6 bytes: start 3 with end -1 becomes [3, 5) and gives "tà", while
  // start 9 becomes 5 and gives an empty string. The caller frees the result.
  const glong length = g_utf8_strlen(text.c_str(), -1);
  start = std::clamp<glong>(start, 0, length);
  end = end < 0 ? length : std::clamp<glong>(end, start, length);
  return g_utf8_substring(text.c_str(), start, end);
}

gchar* TextRange(AtkText* self, gint start, gint end) {
  return Characters(TextOfObject(self), start, end);
}

gint TextLength(AtkText* self) {
  return static_cast<gint>(g_utf8_strlen(TextOfObject(self).c_str(), -1));
}

gint TextCaret(AtkText*) {
  return 0;
}

gunichar TextCharacter(AtkText* self, gint offset) {
  const std::string text = TextOfObject(self);
  // g_utf8_offset_to_pointer does not check its offset and would walk past the end of the string.
  // An offset equal to the length already gives 0.
  if (offset < 0 || offset >= g_utf8_strlen(text.c_str(), -1))
    return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(text.c_str(), offset));
}

// Each text is one line: a character is itself, anything larger is the whole text.
gchar* TextAtOffset(AtkText* self, gint offset, AtkTextGranularity granularity, gint* start,
                    gint* end) {
  const std::string text = TextOfObject(self);
  const gint length = static_cast<gint>(g_utf8_strlen(text.c_str(), -1));
  // With "Avanti", 6 characters long, a CHAR request at offset 2 gives [2, 3), "a"; at offset 6 it
  // gives [6, 6), an empty string. Any other granularity gives [0, 6) whatever the offset.
  if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    *start = std::clamp(offset, 0, length);
    *end = std::min(*start + 1, length);
  } else {
    *start = 0;
    *end = length;
  }
  return Characters(text, *start, *end);
}

void TextInit(gpointer interface, gpointer) {
  auto* iface = static_cast<AtkTextIface*>(interface);
  iface->get_text = &TextRange;
  iface->get_character_count = &TextLength;
  iface->get_caret_offset = &TextCaret;
  iface->get_character_at_offset = &TextCharacter;
  iface->get_string_at_offset = &TextAtOffset;
}

GType TextControlType() {
  static const GType type =
      RegisterType(ControlType(), "TessaronTextAccessible", sizeof(AtkObjectClass), nullptr,
                   sizeof(TkControl), {{ATK_TYPE_TEXT, &TextInit}});
  return type;
}

// Interfaces belong to a GObject's type, so the role has to pick the type when Child makes the
// object; it cannot gain the value or text interface afterwards.
GType ObjectTypeFor(AccessRole role) {
  switch (role) {
    case AccessRole::kProgressBar:
    case AccessRole::kScrollBar:
      return ValueControlType();
    case AccessRole::kStaticText:
    case AccessRole::kEditableText:
      return TextControlType();
    default:
      return ControlType();
  }
}

// The ATK states that the model's states give, as a bit set for comparing.
constexpr AtkStateType kAnnouncedStates[] = {ATK_STATE_ENABLED,   ATK_STATE_SENSITIVE,
                                             ATK_STATE_VISIBLE,   ATK_STATE_SHOWING,
                                             ATK_STATE_FOCUSABLE, ATK_STATE_FOCUSED};

// Going through AddStates keeps the announcements in step with what ControlStates answers. Bit i
// stands for kAnnouncedStates[i]: an enabled button that is showing and can take the focus gives
// 1+2+4+8+16 = 31, and 63 once focused.
unsigned StateBits(const AccessNode& node) {
  AtkStateSet* set = atk_state_set_new();
  AddStates(set, node);
  unsigned bits = 0;
  for (std::size_t i = 0; i < std::size(kAnnouncedStates); ++i) {
    if (atk_state_set_contains_state(set, kAnnouncedStates[i]))
      bits |= 1u << i;
  }
  g_object_unref(set);
  return bits;
}

}  // namespace

GtkAccess::GtkAccess(WindowHost& host, const NativeWindow& window, GtkWidget* toplevel)
    : host_(host), window_(window), toplevel_(toplevel) {}

GtkAccess::~GtkAccess() {
  if (canvas_)
    g_object_set_data(G_OBJECT(canvas_), kAccessKey, nullptr);
  for (AtkObject* child : children_) {
    if (!child)
      continue;
    // The link is cut before the signal, because a listener may question the object at once and
    // must find it defunct. The unref drops the window's reference; one held by a reader keeps the
    // object alive.
    ControlOf(child)->access = nullptr;
    atk_object_notify_state_change(child, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(child);
  }
}

GtkWidget* GtkAccess::NewCanvas() {
  canvas_ = GTK_WIDGET(g_object_new(CanvasType(), nullptr));
  g_object_set_data(G_OBJECT(canvas_), kAccessKey, this);
  return canvas_;
}

// The empty rectangle gives the client area's corner on the screen, which is then subtracted. With
// that corner at (100, 50), a control at (110, 70) on the screen comes out at (10, 20).
Rect GtkAccess::InWindow(const Rect& client) const {
  const Rect origin = window_.ScreenRect({});
  return window_.ScreenRect(client).Offset(-origin.left, -origin.top);
}

AtkObject* GtkAccess::Child(int index) {
  if (index < 0 || index >= Model().Count())
    return nullptr;
  if (children_.size() < static_cast<std::size_t>(Model().Count()))
    children_.resize(static_cast<std::size_t>(Model().Count()), nullptr);
  // A reference, so that the assignment below fills the slot; it is taken after the resize, which
  // may move the elements.
  AtkObject*& child = children_[static_cast<std::size_t>(index)];
  if (!child) {
    const AccessNode node = Model().Node(index);
    child = ATK_OBJECT(g_object_new(ObjectTypeFor(node.role), nullptr));
    TkControl* c = ControlOf(child);
    c->access = this;
    c->index = index;
    // The present states and length become the baseline against which later changes are announced.
    c->states = StateBits(node);
    c->length = g_utf8_strlen(TextOf(node).c_str(), -1);
    atk_object_set_parent(child, gtk_widget_get_accessible(canvas_));
  }
  return child;
}

void GtkAccess::UpdateWindow() {
  const AccessNode node = Model().WindowNode();
  // The toplevel's accessible is GTK's own and does not read the model, so name and role have to
  // be pushed into it.
  AtkObject* window = gtk_widget_get_accessible(toplevel_);
  atk_object_set_name(window, node.name.c_str());
  atk_object_set_role(window, AtkRoleOf(node.role));
}

void GtkAccess::AnnounceStates(int index) {
  AtkObject* child = Child(index);
  TkControl* c = ControlOf(child);
  // Only bits that differ from the last announcement are signalled: going from 31 to 63 sends
  // FOCUSED with TRUE, and going back sends it with FALSE.
  const unsigned now = StateBits(Model().Node(index));
  for (std::size_t i = 0; i < std::size(kAnnouncedStates); ++i) {
    const unsigned bit = 1u << i;
    if ((now & bit) != (c->states & bit))
      atk_object_notify_state_change(child, kAnnouncedStates[i], (now & bit) != 0);
  }
  c->states = now;
}

// A negative index means the window: kFocus then says that no control has the focus, and other
// events refresh the window's name and role. For a control without an object, events other than
// kFocus are dropped, as Child reads the current state when it makes one.
void GtkAccess::Event(int index, AccessEvent event) {
  if (index < 0) {
    if (event == AccessEvent::kFocus) {
      if (focused_ >= 0 && static_cast<std::size_t>(focused_) < children_.size() &&
          children_[static_cast<std::size_t>(focused_)])
        AnnounceStates(focused_);
      focused_ = -1;
    } else {
      UpdateWindow();
    }
    return;
  }
  if (index >= Model().Count())
    return;
  const bool made = static_cast<std::size_t>(index) < children_.size() &&
                    children_[static_cast<std::size_t>(index)] != nullptr;
  switch (event) {
    case AccessEvent::kFocus: {
      const int old = focused_;
      focused_ = index;
      // The loss of focus is announced before the new control's states. The old object is looked
      // up in children_, so none is made merely to lose the focus.
      if (old >= 0 && old != index && static_cast<std::size_t>(old) < children_.size() &&
          children_[static_cast<std::size_t>(old)])
        AnnounceStates(old);
      // The focused object is made if no one has asked for it yet: the reader follows the focus.
      AnnounceStates(index);
      return;
    }
    case AccessEvent::kName:
      if (made)
        g_object_notify(G_OBJECT(Child(index)), "accessible-name");
      return;
    case AccessEvent::kValue: {
      if (!made)
        return;
      AtkObject* child = Child(index);
      const AccessNode node = Model().Node(index);
      if (node.role == AccessRole::kEditableText) {
        TkControl* c = ControlOf(child);
        const glong length = g_utf8_strlen(node.value.text.c_str(), -1);
        // The change is told as the whole old text removed and the whole new one inserted: from
        // "abc" to "abcd" that is delete 0, 3 and insert 0, 4. The node already holds the new
        // text, so c->length is the one trace of the old and is updated last.
        g_signal_emit_by_name(child, "text-changed::delete", 0, static_cast<gint>(c->length));
        g_signal_emit_by_name(child, "text-changed::insert", 0, static_cast<gint>(length));
        c->length = length;
      } else {
        g_signal_emit_by_name(child, "value-changed", node.value.current, node.value.text.c_str());
        g_object_notify(G_OBJECT(child), "accessible-value");
      }
      return;
    }
    case AccessEvent::kState:
      if (made)
        AnnounceStates(index);
      return;
  }
}

}  // namespace toolkit::gtk
