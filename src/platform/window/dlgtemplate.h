#pragma once
// Dialog templates: a dialog (or form) is a table of controls, each with its
// numeric id, kind, resource text, rectangle in dialog units and style flags,
// read like the resource script of a Windows dialog. The window layer builds
// the controls from the table, flat, as direct children of the window, in
// table order (which is also the tab order).
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The id of controls that have none of their own (unnamed static texts).
constexpr int IDC_STATIC = -1;

enum class Ctl {
    Static,     // text label (left aligned unless Style::Center/Right)
    Frame,      // empty static frame or picture area (plots draw here)
    Icon,       // static icon
    GroupBox,   // a plain frame with a caption; radio groups do not follow it
    Edit,       // single-line edit (Style::Multiline for a multi-line one)
    Button,     // push button (Style::Default for the default button)
    CheckBox,   // automatic check box (Style::ThreeState for three states)
    Radio,      // automatic radio button; Style::Group starts a new group
    ComboBox,   // drop-down list (not editable)
    ComboEdit,  // drop-down combo with an edit field
    ListBox,    // list box (Style::MultipleSel: a click toggles an entry)
    ListCtrl,   // report-style list control (columns and rows)
    TreeCtrl,   // tree control
    HScroll,    // horizontal scroll bar
    VScroll,    // vertical scroll bar
    Progress,   // progress bar
    Spin,       // up/down arrows that report a step and change nothing
    IPAddress,  // four 0..255 fields
    Date,       // date picker
    Time,       // time picker
    Slider,     // track bar
    Custom,     // a control class registered by name (see customClass)
};

namespace Style {
enum : unsigned {
    None = 0,
    Group = 1u << 0,         // starts a group (radios: a new exclusive group)
    Hidden = 1u << 1,        // created without the visible style
    Disabled = 1u << 2,      // created disabled
    Default = 1u << 3,       // the default push button (Enter presses it)
    ReadOnly = 1u << 4,      // read-only edit
    Multiline = 1u << 5,     // multi-line edit
    Password = 1u << 6,      // edit that hides what is typed
    Number = 1u << 7,        // edit that takes digits only
    Sorted = 1u << 8,        // combo or list box that keeps its entries sorted
    PushLike = 1u << 9,      // check box or radio drawn as a push button
    ThreeState = 1u << 10,   // check box with an indeterminate state
    Center = 1u << 11,       // centred text
    Right = 1u << 12,        // right-aligned text
    Sunken = 1u << 13,       // sunken border (statics)
    Border = 1u << 14,       // thin border (statics, edits without 3-D look)
    WantReturn = 1u << 15,   // multi-line edit that takes Enter itself
    VScrollBar = 1u << 16,   // edit or list with a vertical scroll bar
    NoHideSel = 1u << 17,    // list keeps its selection shown without focus
    LeftText = 1u << 18,     // check box or radio with its text on the left
    UpperCase = 1u << 19,    // edit that turns letters to upper case
    MultipleSel = 1u << 20,  // list box whose entries a click selects or deselects each
    HScrollBar = 1u << 21,   // list box with a horizontal scroll bar
};
}  // namespace Style

// A rectangle in dialog units: x, y, width, height.
struct DluRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DluSize {
    int cx = 0;
    int cy = 0;
};

struct ControlTemplate {
    ControlTemplate() = default;
    ControlTemplate(int id_, Ctl kind_, std::string text_, DluRect rc_,
                    unsigned style_ = Style::None, std::string customClass_ = {}, int limit_ = 0)
        : id(id_),
          kind(kind_),
          text(std::move(text_)),
          rc(rc_),
          style(style_),
          customClass(std::move(customClass_)),
          limit(limit_) {}

    int id = IDC_STATIC;
    Ctl kind = Ctl::Static;
    std::string text;
    DluRect rc;
    unsigned style = Style::None;
    std::string customClass;  // for Ctl::Custom: the registered class name
    int limit = 0;            // edits: the most characters the user may type (0: no limit)
};

struct DialogFont {
    std::string face = "MS Shell Dlg";
    int points = 8;
};

namespace DialogStyle {
enum : unsigned {
    None = 0,
    Resizable = 1u << 0,  // a sizing border (the resizable dialog base)
    NoSysMenu = 1u << 1,  // no close box
    Child = 1u << 2,      // a form inside another window (property pages, form views)
};
}  // namespace DialogStyle

struct DialogTemplate {
    DialogTemplate() = default;
    DialogTemplate(int id_, std::string title_, DluSize size_, DialogFont font_,
                   std::vector<ControlTemplate> controls_, unsigned style_ = 0)
        : id(id_),
          title(std::move(title_)),
          size(size_),
          font(std::move(font_)),
          controls(std::move(controls_)),
          style(style_) {}

    int id = 0;
    std::string title;
    DluSize size;
    DialogFont font;
    std::vector<ControlTemplate> controls;
    unsigned style = DialogStyle::None;
};

// Dialog base units of a font: the average width of "A".."Z" and "a".."z"
// (rounded) and the font's height, in pixels at 96 dpi.
struct DialogBaseUnits {
    int x = 6;
    int y = 13;
};
DialogBaseUnits BaseUnitsOf(const DialogFont& font);
// Dialog units to pixels as Windows converts them (rounded): x * base.x / 4,
// y * base.y / 8.
int DluToPixelsX(int dlu, const DialogBaseUnits& base);
int DluToPixelsY(int dlu, const DialogBaseUnits& base);

}  // namespace platform
