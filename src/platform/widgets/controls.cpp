// Controls built from dialog templates, and the operations that reach them by
// id: texts, check states, radio groups, combo and list boxes, scroll bars,
// progress bars, spin arrows and IP address fields.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/widgets/ctl_ipaddress.h"
#include "platform/window/wnd_p.h"

namespace platform {
namespace {

// Turns control templates into Qt widgets and lets a window work on them by control id with
// Windows semantics. CreateControls sets the font, derives pixels per dialog unit, builds and
// places each widget, wraps it in a child handle and then connects its signals to the window's
// command and notify methods. The methods taking an id look up the widget, test its class and do
// nothing or return a fallback when it does not fit. The settingSelection flag separates
// selections made by the program from those of the user, and TypingLimit does the same for text.
const char* const kCtrlIdProperty = "brenvaleCtrlId";
const char* const kRawTextProperty = "brenvaleRawText";

std::mutex g_customMutex;
// A local static is built on first use, so a class can be registered during static initialisation.
// Hold g_customMutex while using the map.
std::map<std::string, CustomControlFactory>& CustomFactories() {
    static std::map<std::string, CustomControlFactory> factories;
    return factories;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Static texts show "&x" as an underlined x on Windows; a label shows the
// text without the marker, and "&&" as one "&".
QString LabelDisplay(const QString& raw) {
    QString out;
    for (int i = 0; i < raw.size(); ++i) {
        // For example, "Save &As && Quit" becomes "Save As & Quit". A lone marker at the end of
        // the text is dropped.
        if (raw[i] == '&') {
            if (i + 1 < raw.size() && raw[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += raw[i];
    }
    return out;
}

// Multi-line edits hold CR LF line ends on Windows.
QString ToPlainLines(const std::string& s) {
    QString q = Q(s);
    q.replace("\r\n", "\n");
    return q;
}
// Undoes ToPlainLines for reading: two lines held as "a\nb" go back to the caller as "a\r\nb".
std::string FromPlainLines(const QString& q) {
    QString out = q;
    out.replace("\n", "\r\n");
    return out.toStdString();
}

// The up/down arrows of a spin control. They change nothing themselves; each
// press reports a step to the window, as an up-down control's delta does.
class SpinArrows : public QWidget {
public:
    explicit SpinArrows(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        up = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        down = new QToolButton(this);
        down->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {up, down}) {
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // Holding an arrow down repeats its clicked signal, so each repeat reports another
            // step.
            b->setAutoRepeat(true);
            layout->addWidget(b);
        }
    }
    QToolButton* up;
    QToolButton* down;
    // An up-down control's default range runs from 100 down to 0, so the up
    // arrow proposes a smaller position.
    int minPos = 100;
    int maxPos = 0;
    // A range that runs downwards flips the sign. With the default 100 to 0 the up arrow gives -1;
    // after a range of 0 to 100 is set it gives 1.
    int StepFor(bool upArrow) const {
        int step = upArrow ? 1 : -1;
        return minPos > maxPos ? -step : step;
    }
};

// The most characters the user may type into an edit. It limits typing and
// pasting only: text the program sets is shown and read back whole however
// long it is, and the user may shorten such a text but not lengthen it.
// Characters that do not fit are dropped from what was just put in. An
// optional character rule (digits only) is checked first; it never rejects
// text the program sets either, as a validator cannot.
class TypingLimit : public QValidator {
public:
    TypingLimit(QLineEdit* edit, int limit, QValidator* chars)
        : QValidator(edit), m_edit(edit), m_limit(limit), m_chars(chars) {
        // Takes over the character rule, so it lives as long as this validator, which itself
        // belongs to the edit.
        if (m_chars) m_chars->setParent(this);
        m_length = static_cast<int>(edit->text().size());
        // Keeps m_length at the length before the next keystroke. While validate runs the edit
        // still holds its old text, so the two can be compared.
        QObject::connect(edit, &QLineEdit::textChanged, this,
                         [this] { m_length = static_cast<int>(m_edit->text().size()); });
    }
    void SetLimit(int limit) { m_limit = limit; }

    // Text set while the returned guard lives is the program's.
    struct ProgramText {
        // The cast gives null for an edit with no validator or a different one, and the guard then
        // does nothing. Null edits are accepted too.
        explicit ProgramText(QLineEdit* edit)
            : m_limit(edit ? dynamic_cast<TypingLimit*>(const_cast<QValidator*>(edit->validator()))
                           : nullptr) {
            if (m_limit) m_limit->m_programText = true;
        }
        ~ProgramText() {
            if (m_limit) m_limit->m_programText = false;
        }
        ProgramText(const ProgramText&) = delete;
        ProgramText& operator=(const ProgramText&) = delete;
        TypingLimit* m_limit;
    };

    State validate(QString& input, int& pos) const override {
        // Program text and picked list entries skip the character rule as well as the limit.
        if (m_programText || IsListItem(input)) return Acceptable;
        State state = Acceptable;
        if (m_chars) {
            state = m_chars->validate(input, pos);
            if (state == Invalid) return Invalid;
        }
        // The longer of the limit and the present length is allowed. With a limit of 5 and a
        // program text of 8, the user can delete down to 7 but not go back to 8.
        const int allowed = std::max(m_limit, m_length);
        const int excess = static_cast<int>(input.size()) - allowed;
        if (excess > 0) {
            // The new characters end at the cursor, so the excess is cut just before it. Limit 5,
            // text "abc", pasting "WXYZ" at the end: the input has 7 characters, excess 2, and
            // "abcWX" remains with the cursor at 5. When fewer characters than that precede the
            // cursor, the whole edit is refused.
            if (excess > pos) return Invalid;
            input.remove(pos - excess, excess);
            pos -= excess;
        }
        return state;
    }

private:
    // A combo box's line takes the text of the item the user picks whole.
    bool IsListItem(const QString& text) const {
        // Matches the full text of an entry, so a long entry can be picked although the same
        // number of characters could not be typed.
        auto* combo = qobject_cast<QComboBox*>(m_edit->parentWidget());
        return combo && combo->lineEdit() == m_edit && combo->findText(text) >= 0;
    }

    QLineEdit* m_edit;
    int m_limit;
    QValidator* m_chars;
    int m_length = 0;
    // Set through ProgramText for the length of one setText call.
    bool m_programText = false;
};

// Gives edit a typing limit of chars characters (keeping its character rule).
void LimitTyping(QLineEdit* edit, int chars) {
    if (!edit) return;
    auto* current = const_cast<QValidator*>(edit->validator());
    // A second limit changes the existing validator. Wrapping it again would leave the earlier,
    // perhaps smaller, limit in force as its character rule.
    if (auto* limit = dynamic_cast<TypingLimit*>(current)) {
        limit->SetLimit(chars);
        return;
    }
    // Whatever validator the edit had becomes the character rule inside the new one.
    edit->setValidator(new TypingLimit(edit, chars, current));
}

// Sets the text of an edit as the program, past any typing limit.
void SetProgramText(QLineEdit* edit, const QString& text) {
    // The guard must outlive setText, because the edit runs its validator inside that call.
    TypingLimit::ProgramText program(edit);
    edit->setText(text);
}

// Center wins when both Center and Right are set. Widgets other than labels and single-line edits
// are left as they are.
void ApplyAlignment(QWidget* w, unsigned style) {
    Qt::Alignment h = (style & Style::Center)  ? Qt::AlignHCenter
                      : (style & Style::Right) ? Qt::AlignRight
                                               : Qt::AlignLeft;
    if (auto* l = qobject_cast<QLabel*>(w)) l->setAlignment(h | Qt::AlignTop);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setAlignment(h | Qt::AlignVCenter);
}

}  // namespace

void RegisterCustomControl(const std::string& className, CustomControlFactory factory) {
    // Registering a class name again replaces its factory; controls already built are not
    // affected.
    std::lock_guard<std::mutex> lock(g_customMutex);
    CustomFactories()[className] = std::move(factory);
}

// Creates the widget only: the caller gives it a position, a handle and its signals. The parent
// owns the result, and a class name without a factory still yields a widget.
QWidget* BuildControlWidget(QWidget* parent, const ControlTemplate& ct) {
    const QString text = Q(ct.text);
    QWidget* w = nullptr;
    switch (ct.kind) {
        case Ctl::Static: {
            auto* l = new QLabel(LabelDisplay(text), parent);
            // The label shows the text without markers, so the raw text is kept beside it for
            // reading back unchanged.
            l->setProperty(kRawTextProperty, text);
            // Wraps only left-aligned texts taller than 12 dialog units. A label 8 units high, the
            // usual single line, stays on one line.
            l->setWordWrap(!(ct.style & (Style::Center | Style::Right)) && ct.rc.cy > 12);
            if (ct.style & Style::Sunken) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // Comes after the sunken case, so Border wins when both styles are set.
            if (ct.style & Style::Border) l->setFrameStyle(QFrame::Box | QFrame::Plain);
            ApplyAlignment(l, ct.style);
            w = l;
            break;
        }
        case Ctl::Frame: {
            auto* f = new QFrame(parent);
            if (ct.style & Style::Sunken) f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            if (ct.style & Style::Border) f->setFrameStyle(QFrame::Box | QFrame::Plain);
            f->setProperty(kRawTextProperty, text);
            w = f;
            break;
        }
        case Ctl::Icon: {
            auto* l = new QLabel(parent);
            QIcon icon = QApplication::windowIcon();
            // Without an application icon the style's information icon stands in, so the control
            // is not left blank.
            if (icon.isNull())
                icon = parent->style()->standardIcon(QStyle::SP_MessageBoxInformation);
            l->setPixmap(icon.pixmap(32, 32));
            w = l;
            break;
        }
        case Ctl::GroupBox:
            w = new QGroupBox(text, parent);
            break;
        case Ctl::Edit: {
            if (ct.style & Style::Multiline) {
                auto* e = new QPlainTextEdit(parent);
                e->setPlainText(ToPlainLines(ct.text));
                e->setReadOnly(ct.style & Style::ReadOnly);
                // Tab moves on to the next control, as in the rest of a dialog, and is not typed
                // into the text.
                e->setTabChangesFocus(true);
                w = e;
            } else {
                auto* e = new QLineEdit(text, parent);
                e->setReadOnly(ct.style & Style::ReadOnly);
                if (ct.style & Style::Password) e->setEchoMode(QLineEdit::Password);
                // The digit rule must be set before the limit. LimitTyping wraps the validator it
                // finds, while setting the rule afterwards would replace the limit.
                if (ct.style & Style::Number)
                    e->setValidator(
                        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
                if (ct.limit > 0) LimitTyping(e, ct.limit);
                ApplyAlignment(e, ct.style);
                w = e;
            }
            break;
        }
        case Ctl::Button: {
            auto* b = new QPushButton(text, parent);
            // Qt makes push buttons in a dialog auto-default, which lets a focused one take over
            // Enter from the button marked Default.
            b->setAutoDefault(false);
            b->setDefault(ct.style & Style::Default);
            w = b;
            break;
        }
        case Ctl::CheckBox: {
            QAbstractButton* b;
            if (ct.style & Style::PushLike) {
                auto* p = new QPushButton(text, parent);
                p->setAutoDefault(false);
                b = p;
            } else {
                auto* c = new QCheckBox(text, parent);
                c->setTristate(ct.style & Style::ThreeState);
                b = c;
            }
            // A push-like check box is a plain push button, which does not keep a pressed state
            // until it is made checkable.
            b->setCheckable(true);
            if (ct.style & Style::LeftText) b->setLayoutDirection(Qt::RightToLeft);
            w = b;
            break;
        }
        case Ctl::Radio: {
            QAbstractButton* b;
            if (ct.style & Style::PushLike) {
                auto* p = new QPushButton(text, parent);
                p->setAutoDefault(false);
                b = p;
            } else {
                b = new QRadioButton(text, parent);
            }
            b->setCheckable(true);
            // Auto-exclusive radios under one parent would all act as a single group.
            // CreateControls puts them in button groups that follow the template.
            b->setAutoExclusive(false);
            if (ct.style & Style::LeftText) b->setLayoutDirection(Qt::RightToLeft);
            w = b;
            break;
        }
        case Ctl::ComboBox:
        case Ctl::ComboEdit: {
            auto* c = new QComboBox(parent);
            c->setEditable(ct.kind == Ctl::ComboEdit);
            // Otherwise Qt would add typed text to the list when the user presses Enter.
            c->setInsertPolicy(QComboBox::NoInsert);
            if (ct.kind == Ctl::ComboEdit) {
                // The template's text goes in before the limit exists, so it is shown whole even
                // if it is longer.
                c->setEditText(text);
                if (ct.limit > 0) LimitTyping(c->lineEdit(), ct.limit);
            }
            w = c;
            break;
        }
        case Ctl::ListBox: {
            auto* l = new QListWidget(parent);
            if (ct.style & Style::MultipleSel)
                l->setSelectionMode(QAbstractItemView::MultiSelection);
            // Long entries are shown whole and scrolled to, not cut short.
            if (ct.style & Style::HScrollBar) l->setTextElideMode(Qt::ElideNone);
            w = l;
            break;
        }
        case Ctl::ListCtrl: {
            auto* t = new QTableWidget(parent);
            t->verticalHeader()->hide();
            t->setEditTriggers(QAbstractItemView::NoEditTriggers);
            t->setSelectionBehavior(QAbstractItemView::SelectRows);
            t->setSelectionMode(QAbstractItemView::SingleSelection);
            t->setShowGrid(false);
            t->setWordWrap(false);
            t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            t->horizontalHeader()->setHighlightSections(false);
            w = t;
            break;
        }
        case Ctl::TreeCtrl: {
            auto* t = new QTreeWidget(parent);
            t->setHeaderHidden(true);
            w = t;
            break;
        }
        case Ctl::HScroll:
            w = new QScrollBar(Qt::Horizontal, parent);
            break;
        case Ctl::VScroll:
            w = new QScrollBar(Qt::Vertical, parent);
            break;
        case Ctl::Progress: {
            auto* p = new QProgressBar(parent);
            // Until SetProgressRange is called, positions are read as 0 to 100.
            p->setRange(0, 100);
            p->setValue(0);
            p->setTextVisible(false);
            w = p;
            break;
        }
        case Ctl::Spin:
            w = new SpinArrows(parent);
            break;
        case Ctl::IPAddress:
            w = new IpAddressFields(parent);
            break;
        case Ctl::Date: {
            auto* d = new QDateEdit(parent);
            d->setCalendarPopup(true);
            w = d;
            break;
        }
        case Ctl::Time:
            w = new QTimeEdit(parent);
            break;
        case Ctl::Slider:
            w = new QSlider(Qt::Horizontal, parent);
            break;
        case Ctl::Custom: {
            CustomControlFactory factory;
            {
                // The factory is copied under the lock and called after it is released. A factory
                // that registers another class would otherwise deadlock on this non-recursive
                // mutex.
                std::lock_guard<std::mutex> lock(g_customMutex);
                auto it = CustomFactories().find(ct.customClass);
                if (it != CustomFactories().end()) factory = it->second;
            }
            if (factory) w = factory(parent, ct);
            // Covers both an unregistered class and a factory that returned null, so the lines
            // after the switch have a widget to work on.
            if (!w) w = new QFrame(parent);
            break;
        }
    }
    w->setProperty(kCtrlIdProperty, ct.id);
    if (ct.style & Style::Disabled) w->setEnabled(false);
    return w;
}

void InstallFontSubstitutions() {
    static std::once_flag once;
    // The substitution table is shared by the whole process, so it is filled once however many
    // fonts are made.
    std::call_once(once, [] {
        // The faces dialogs and reports name, mapped to metric-compatible
        // faces this machine has: layouts and printed columns were measured
        // with the named faces, so a wider face overruns them.
        for (const char* face :
             {"Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif"})
            QFont::insertSubstitutions(face, {"Liberation Sans", "WenQuanYi Micro Hei"});
        QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "WenQuanYi Micro Hei"});
        QFont::insertSubstitution(QString::fromUtf8("宋体"), "WenQuanYi Micro Hei");
        QFont::insertSubstitution("SimSun", "WenQuanYi Micro Hei");
    });
}

namespace {

// Dialog base units the layouts were drawn for, by the face and size the
// template names: the sans dialog faces at 8 pt average 6 px a character in
// a 13 px line, the Chinese face at 9 pt 6 px in a 12 px line.
std::optional<DialogBaseUnits> LayoutBaseUnits(const DialogFont& font) {
    static const struct {
        const char* face;
        int points;
        DialogBaseUnits base;
    } kLayouts[] = {
        {"Microsoft Sans Serif", 8, {6, 13}},
        {"MS Shell Dlg", 8, {6, 13}},
        {"MS Shell Dlg 2", 8, {6, 13}},
        {"MS Sans Serif", 8, {6, 13}},
        {"宋体", 9, {6, 12}},
        {"SimSun", 9, {6, 12}},
    };
    // The size must match exactly and the face apart from case. A face or size not listed gives no
    // value, and DialogQFont then skips the shrinking.
    for (const auto& l : kLayouts)
        if (font.points == l.points &&
            QString::fromUtf8(l.face).compare(Q(font.face), Qt::CaseInsensitive) == 0)
            return l.base;
    return std::nullopt;
}

DialogBaseUnits MeasureBaseUnits(const QFont& f) {
    QFontMetrics fm(f);
    int width = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogBaseUnits base;
    // Average width of the 52 letters, rounded to the nearest pixel using integers: a total of 312
    // gives (12 + 1) / 2 = 6, and 338 gives (13 + 1) / 2 = 7.
    base.x = (width / 26 + 1) / 2;
    base.y = fm.height();
    // Keeps both units at least 1, so a font that measures as nothing cannot collapse the whole
    // layout to zero.
    if (base.x <= 0) base.x = 1;
    if (base.y <= 0) base.y = 1;
    return base;
}

}  // namespace

QFont DialogQFont(const DialogFont& font) {
    // Has to run before the font is measured, or the named face would resolve without its
    // substitutes.
    InstallFontSubstitutions();
    QFont f(Q(font.face));
    // Points at 96 dpi, rounded as Windows rounds a negative font height.
    int pixels = std::max(1, static_cast<int>(std::lround(font.points * 96.0 / 72.0)));
    f.setPixelSize(pixels);
    // The face standing in for the named one may run wider or taller at the
    // same size; it is then drawn a pixel smaller at a time until it takes no
    // more room than the layout was drawn for, so that every control and
    // every caption still fits its window.
    if (const auto layout = LayoutBaseUnits(font)) {
        // An 8 point face starts at 11 pixels and a 9 point one at 12. Each round measures again
        // and takes off one pixel while either unit is too large, stopping at 1 pixel at the
        // latest.
        for (DialogBaseUnits got = MeasureBaseUnits(f);
             pixels > 1 && (got.x > layout->x || got.y > layout->y); got = MeasureBaseUnits(f))
            f.setPixelSize(--pixels);
    }
    return f;
}

DialogBaseUnits BaseUnitsOf(const DialogFont& font) {
    // Measures the font after shrinking, so positions are worked out with the same font the
    // controls are drawn in.
    return MeasureBaseUnits(DialogQFont(font));
}

int DluToPixelsX(int dlu, const DialogBaseUnits& base) {
    // Four horizontal units make one base width: 50 units at a base of 6 are 75 pixels.
    return static_cast<int>(std::lround(dlu * base.x / 4.0));
}

int DluToPixelsY(int dlu, const DialogBaseUnits& base) {
    // Eight vertical units make one base height: 14 units at a base of 13 are 22.75, rounded to 23
    // pixels.
    return static_cast<int>(std::lround(dlu * base.y / 8.0));
}

// --- building a template's controls ----------------------------------------

void CWnd::CreateControls(const DialogTemplate& tmpl) {
    QWidget* host = m_state->Host();
    if (!host) return;
    // Set before the controls are built, so they inherit it and FitComboBox measures with the font
    // that is shown.
    host->setFont(DialogQFont(tmpl.font));
    const DialogBaseUnits base = BaseUnitsOf(tmpl.font);
    m_state->baseUnits = base;
    QButtonGroup* radios = nullptr;
    bool groupStarted = true;
    for (const ControlTemplate& ct : tmpl.controls) {
        QWidget* w = BuildControlWidget(host, ct);
        int x = DluToPixelsX(ct.rc.x, base), y = DluToPixelsY(ct.rc.y, base);
        int cx = DluToPixelsX(ct.rc.cx, base), cy = DluToPixelsY(ct.rc.cy, base);
        // A combo box's template height covers its open list, so it is replaced by the height of
        // the closed box.
        if (auto* combo = qobject_cast<QComboBox*>(w)) cy = FitComboBox(combo, cy, host->font());
        w->setGeometry(x, y, cx, cy);
        if (ct.style & Style::Hidden)
            w->hide();
        else
            w->show();
        w->installEventFilter(m_state->filter.get());

        // The control is adopted before its signals are connected, so a notification handler can
        // already find it by id.
        AdoptControl(*this, w, ct);

        // The flag stays up until a radio button uses it. A Group style on a label therefore
        // starts a new group at the next radio, even with other controls between them.
        if (ct.style & Style::Group) groupStarted = true;
        if (ct.kind == Ctl::Radio) {
            if (groupStarted || !radios) {
                // The group belongs to the guard object, while radioGroups keeps a plain pointer
                // for GroupOf to search.
                radios = new QButtonGroup(m_state->guard.get());
                radios->setExclusive(true);
                m_state->radioGroups.push_back(radios);
                groupStarted = false;
            }
            radios->addButton(static_cast<QAbstractButton*>(w));
        }

        const int id = ct.id;
        // The guard is the context object of the connections below. Once it is destroyed Qt drops
        // them, so no lambda runs with a dead window pointer.
        QObject* guard = m_state->guard.get();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QObject::connect(b, &QAbstractButton::clicked, guard,
                             [this, id] { OnControlCommand(id); });
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // textChanged also fires when the program sets the text, so SetItemText on an edit
            // reports Change too.
            QObject::connect(e, &QLineEdit::textChanged, guard,
                             [this, id] { OnNotify(id, Notify::Change); });
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
            QObject::connect(pe, &QPlainTextEdit::textChanged, guard,
                             [this, id] { OnNotify(id, Notify::Change); });
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // activated comes from the user's choice and not from setCurrentIndex, so combo boxes
            // do not need the settingSelection test.
            QObject::connect(c, &QComboBox::activated, guard,
                             [this, id] { OnNotify(id, Notify::SelChange); });
            // Only an editable combo has a line edit. textEdited reports typing and leaves out
            // text set by the program, unlike textChanged for plain edits.
            if (c->lineEdit())
                QObject::connect(c->lineEdit(), &QLineEdit::textEdited, guard,
                                 [this, id] { OnNotify(id, Notify::Change); });
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            // currentRowChanged fires for the program's changes too. SetCurSel and ResetContent
            // raise settingSelection to keep them from looking like a user's choice.
            QObject::connect(l, &QListWidget::currentRowChanged, guard, [this, id] {
                if (!m_state->settingSelection) OnNotify(id, Notify::SelChange);
            });
            QObject::connect(l, &QListWidget::itemDoubleClicked, guard,
                             [this, id] { OnNotify(id, Notify::DoubleClicked); });
        } else if (auto* t = qobject_cast<QTableWidget*>(w)) {
            QObject::connect(t, &QTableWidget::itemSelectionChanged, guard,
                             [this, id] { OnNotify(id, Notify::ItemChanged); });
            QObject::connect(t, &QTableWidget::cellDoubleClicked, guard,
                             [this, id] { OnNotify(id, Notify::DoubleClicked); });
        } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
            // actionTriggered follows user actions such as dragging or paging; SetScrollPos does
            // not raise it.
            QObject::connect(s, &QAbstractSlider::actionTriggered, guard,
                             [this, id] { OnNotify(id, Notify::Scroll); });
        } else if (auto* sp = dynamic_cast<SpinArrows*>(w)) {
            // The step is worked out at each click, so a range set after the window was built
            // still takes effect.
            QObject::connect(sp->up, &QToolButton::clicked, guard,
                             [this, id, sp] { Spin(id, sp->StepFor(true)); });
            QObject::connect(sp->down, &QToolButton::clicked, guard,
                             [this, id, sp] { Spin(id, sp->StepFor(false)); });
        } else if (auto* ip = dynamic_cast<IpAddressFields*>(w)) {
            QObject::connect(ip, &IpAddressFields::fieldChanged, guard,
                             [this, id] { OnNotify(id, Notify::Change); });
        }
    }
}

// --- controls by id ----------------------------------------------------------

CWnd* CWnd::GetDlgItem(int id) const {
    // The window keeps ownership of the handle. An unknown id gives null.
    const WndState::Child* c = m_state->FindChild(id);
    return c ? c->handle.get() : nullptr;
}

std::vector<CWnd*> CWnd::GetChildren() const {
    std::vector<CWnd*> out;
    for (const auto& c : m_state->children) out.push_back(c.handle.get());
    return out;
}

std::vector<int> CWnd::GetChildIds() const {
    std::vector<int> out;
    for (const auto& c : m_state->children) out.push_back(c.id);
    return out;
}

namespace {

// Picks the setter by widget class. A null widget fails each cast and the last test, so callers
// may pass the result of an id lookup unchecked.
void SetWidgetText(QWidget* w, const std::string& text) {
    if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setProperty(kRawTextProperty, Q(text));
        l->setText(LabelDisplay(Q(text)));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(Q(text));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        SetProgramText(e, Q(text));
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        pe->setPlainText(ToPlainLines(text));
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(Q(text));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo without an edit line ignores the text; its selection is changed through
        // SetCurSel or SelectString.
        if (c->isEditable()) SetProgramText(c->lineEdit(), Q(text));
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
        // The text must follow the control's own display format. If it cannot be parsed, the date
        // or time shown stays as it was.
        QDateTime dt = QDateTime::fromString(Q(text), d->displayFormat());
        if (dt.isValid()) d->setDateTime(dt);
    } else if (auto* ip = dynamic_cast<IpAddressFields*>(w)) {
        ip->SetText(text);
    } else if (w) {
        // Plain frames and custom controls have no text of their own, so it is kept as a property
        // for WidgetText to return.
        w->setProperty(kRawTextProperty, Q(text));
        w->setWindowTitle(Q(text));
    }
}

// The reading side of SetWidgetText, using the same classes. Labels and frames return the stored
// raw text, markers included, and multi-line edits return CR LF line ends.
std::string WidgetText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        QVariant raw = l->property(kRawTextProperty);
        return raw.isValid() ? raw.toString().toStdString() : l->text().toStdString();
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().toStdString();
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(w)) return FromPlainLines(pe->toPlainText());
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title().toStdString();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable()
                   ? c->currentText().toStdString()
                   : (c->currentIndex() >= 0 ? c->currentText().toStdString() : std::string());
    if (auto* d = qobject_cast<const QDateTimeEdit*>(w)) return d->text().toStdString();
    if (auto* ip = dynamic_cast<const IpAddressFields*>(w)) return ip->Text();
    if (w) {
        QVariant raw = w->property(kRawTextProperty);
        return raw.isValid() ? raw.toString().toStdString() : w->windowTitle().toStdString();
    }
    return {};
}

QButtonGroup* GroupOf(const WndState& s, QAbstractButton* b) {
    // Check boxes and other buttons that CreateControls put in no group get null.
    for (QButtonGroup* g : s.radioGroups)
        if (g->buttons().contains(b)) return g;
    return nullptr;
}

// Sets a button's check without the group's exclusivity refusing an
// "all unchecked" state, which Windows radio groups allow.
void SetButtonChecked(const WndState& s, QAbstractButton* b, bool on) {
    QButtonGroup* g = GroupOf(s, b);
    // Qt will not uncheck the checked button of an exclusive group, so exclusivity is lifted for
    // that one call and restored straight after.
    if (g && !on && b->isChecked()) {
        g->setExclusive(false);
        b->setChecked(false);
        g->setExclusive(true);
        return;
    }
    b->setChecked(on);
}

bool CaseBlindLess(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

}  // namespace

void CWnd::SetItemText(int id, const std::string& text) {
    SetWidgetText(m_state->Item(id), text);
}

std::string CWnd::ItemText(int id) const {
    QWidget* w = m_state->Item(id);
    return w ? WidgetText(w) : std::string();
}

void CWnd::EnableItem(int id, bool enable) {
    if (QWidget* w = m_state->Item(id)) w->setEnabled(enable);
}

bool CWnd::IsItemEnabled(int id) const {
    QWidget* w = m_state->Item(id);
    // An unknown id counts as disabled.
    return w && w->isEnabled();
}

void CWnd::ShowItem(int id, bool show) {
    if (QWidget* w = m_state->Item(id)) w->setVisible(show);
}

bool CWnd::IsItemVisible(int id) const {
    QWidget* w = m_state->Item(id);
    // Asks whether the control itself was hidden, so a shown control counts as visible even while
    // its window is not on screen.
    return w && !w->isHidden();
}

void CWnd::FocusItem(int id) {
    if (QWidget* w = m_state->Item(id)) {
        // The window is activated first, because keyboard focus takes effect only in the active
        // window.
        if (QWidget* top = w->window()) top->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
}

int CWnd::FocusedItem() const {
    QWidget* f = QApplication::focusWidget();
    for (const auto& c : m_state->children) {
        QWidget* w = c.handle->State().widget;
        // Focus may sit on an inner widget, such as the line of an editable combo, so descendants
        // count for the control.
        if (w && f && (w == f || w->isAncestorOf(f))) return c.id;
    }
    return 0;
}

Rect CWnd::ItemRect(int id) const {
    QWidget* w = m_state->Item(id);
    if (!w) return {};
    QRect g = w->geometry();
    return Rect::FromXYWH(g.x(), g.y(), g.width(), g.height());
}

void CWnd::MoveItem(int id, const Rect& rc) {
    if (QWidget* w = m_state->Item(id)) w->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
}

void CWnd::LimitText(int id, int chars) {
    QWidget* w = m_state->Item(id);
    // Zero or a negative number does not mean "no typing": it gives the large default of 32767
    // characters.
    int limit = chars > 0 ? chars : 32767;
    if (auto* e = qobject_cast<QLineEdit*>(w)) LimitTyping(e, limit);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        LimitTyping(c->lineEdit(), limit);
}

void CWnd::SetItemReadOnly(int id, bool readOnly) {
    QWidget* w = m_state->Item(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(readOnly);
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) pe->setReadOnly(readOnly);
}

bool CWnd::IsItemReadOnly(int id) const {
    QWidget* w = m_state->Item(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) return pe->isReadOnly();
    return false;
}

void CWnd::SetCheck(int id, int state) {
    auto* b = qobject_cast<QAbstractButton*>(m_state->Item(id));
    if (!b) return;
    // Three-state boxes need setCheckState, since setChecked cannot express the partly checked
    // state.
    if (auto* c = qobject_cast<QCheckBox*>(b); c && c->isTristate()) {
        c->setCheckState(state == BST_INDETERMINATE ? Qt::PartiallyChecked
                         : state == BST_CHECKED     ? Qt::Checked
                                                    : Qt::Unchecked);
        return;
    }
    // For a two-state button everything except BST_CHECKED unchecks it, BST_INDETERMINATE
    // included.
    SetButtonChecked(*m_state, b, state == BST_CHECKED);
}

int CWnd::GetCheck(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(m_state->Item(id));
    if (!b) return BST_UNCHECKED;
    if (auto* c = qobject_cast<QCheckBox*>(b); c && c->checkState() == Qt::PartiallyChecked)
        return BST_INDETERMINATE;
    return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    // The others are cleared one by one because the id range may span several groups, or buttons
    // in none, where exclusivity would not clear them.
    for (const auto& c : m_state->children) {
        if (c.id < firstId || c.id > lastId) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(c.handle->State().widget.data()))
            if (c.id != checkId) SetButtonChecked(*m_state, b, false);
    }
    // A checkId outside the range leaves the whole range unchecked.
    if (checkId >= firstId && checkId <= lastId)
        if (auto* b = qobject_cast<QAbstractButton*>(m_state->Item(checkId)))
            SetButtonChecked(*m_state, b, true);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    // Goes in template order, not id order, and returns the first checked button. The answer is 0
    // when there is none.
    for (const auto& c : m_state->children) {
        if (c.id < firstId || c.id > lastId) continue;
        auto* b = qobject_cast<QAbstractButton*>(c.handle->State().widget.data());
        if (b && b->isChecked()) return c.id;
    }
    return 0;
}

// --- combo and list boxes -----------------------------------------------------

int CWnd::AddString(int id, const std::string& text) {
    QWidget* w = m_state->Item(id);
    const QString q = Q(text);
    // The style comes from the handle made by AdoptControl. The Qt widgets do not sort by
    // themselves; the order is kept by choosing where to insert.
    const bool sorted = GetDlgItem(id) && (GetDlgItem(id)->State().style & Style::Sorted);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        int at = c->count();
        if (sorted) {
            // Stops at the first entry greater than the new one, so equal texts go after those
            // already there. Adding "beta" to Alpha, Beta, gamma gives index 2. This relies on the
            // entries already being in order.
            at = 0;
            while (at < c->count() && !CaseBlindLess(q, c->itemText(at))) ++at;
        }
        c->insertItem(at, q);
        return at;
    }
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        int at = l->count();
        if (sorted) {
            at = 0;
            while (at < l->count() && !CaseBlindLess(q, l->item(at)->text())) ++at;
        }
        l->insertItem(at, q);
        return at;
    }
    return CB_ERR;
}

int CWnd::InsertString(int id, int index, const std::string& text) {
    QWidget* w = m_state->Item(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A negative or too large index appends. The index actually used is returned, and the
        // Sorted style plays no part here.
        if (index < 0 || index > c->count()) index = c->count();
        c->insertItem(index, Q(text));
        return index;
    }
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        if (index < 0 || index > l->count()) index = l->count();
        l->insertItem(index, Q(text));
        return index;
    }
    return CB_ERR;
}

int CWnd::DeleteString(int id, int index) {
    QWidget* w = m_state->Item(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (index < 0 || index >= c->count()) return CB_ERR;
        c->removeItem(index);
        // Returns how many entries are left, not an index: deleting one of three gives 2.
        return c->count();
    }
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        if (index < 0 || index >= l->count()) return CB_ERR;
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete l->takeItem(index);
        return l->count();
    }
    return CB_ERR;
}

void CWnd::ResetContent(int id) {
    QWidget* w = m_state->Item(id);
    // Clearing a list box changes its current row, which would otherwise be reported as a
    // selection by the user.
    m_state->settingSelection = true;
    if (auto* c = qobject_cast<QComboBox*>(w)) c->clear();
    if (auto* l = qobject_cast<QListWidget*>(w)) l->clear();
    m_state->settingSelection = false;
}

int CWnd::GetCount(int id) const {
    QWidget* w = m_state->Item(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->count();
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->count();
    return CB_ERR;
}

std::string CWnd::GetLBText(int id, int index) const {
    QWidget* w = m_state->Item(id);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return index >= 0 && index < c->count() ? c->itemText(index).toStdString() : std::string();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return index >= 0 && index < l->count() ? l->item(index)->text().toStdString()
                                                : std::string();
    return {};
}

int CWnd::GetCurSel(int id) const {
    QWidget* w = m_state->Item(id);
    // Both widgets give -1 when nothing is selected.
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
    return CB_ERR;
}

int CWnd::SetCurSel(int id, int index) {
    QWidget* w = m_state->Item(id);
    m_state->settingSelection = true;
    int result = CB_ERR;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // An index out of range, such as -1, clears the selection and returns CB_ERR.
        bool ok = index >= 0 && index < c->count();
        c->setCurrentIndex(ok ? index : -1);
        result = ok ? index : CB_ERR;
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        bool ok = index >= 0 && index < l->count();
        l->setCurrentRow(ok ? index : -1);
        result = ok ? index : CB_ERR;
    }
    m_state->settingSelection = false;
    return result;
}

namespace {
template <typename Match>
int SearchEntries(int count, int start, Match match) {
    if (count <= 0) return CB_ERR;
    // The search begins after start and wraps round, testing start itself last. With 4 entries and
    // start 1 the order is 2, 3, 0, 1. With start -1 it begins at 0.
    int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        int i = (first + n) % count;
        if (match(i)) return i;
    }
    return CB_ERR;
}
}  // namespace

int CWnd::FindString(int id, int start, const std::string& prefix) const {
    const QString p = Q(prefix);
    // Case is ignored, and an empty prefix matches the first entry tried.
    return SearchEntries(GetCount(id), start, [&](int i) {
        return Q(GetLBText(id, i)).startsWith(p, Qt::CaseInsensitive);
    });
}

int CWnd::FindStringExact(int id, int start, const std::string& text) const {
    const QString t = Q(text);
    return SearchEntries(GetCount(id), start, [&](int i) {
        return QString::compare(Q(GetLBText(id, i)), t, Qt::CaseInsensitive) == 0;
    });
}

int CWnd::SelectString(int id, int start, const std::string& prefix) {
    int found = FindString(id, start, prefix);
    // When nothing matches, the present selection is kept.
    if (found != CB_ERR) SetCurSel(id, found);
    return found;
}

void CWnd::SetItemData(int id, int index, std::intptr_t data) {
    QWidget* w = m_state->Item(id);
    // Stored as a 64-bit integer, so a pointer-sized value survives the trip through QVariant. An
    // index out of range is ignored.
    if (auto* c = qobject_cast<QComboBox*>(w); c && index >= 0 && index < c->count())
        c->setItemData(index, QVariant::fromValue<qlonglong>(data));
    if (auto* l = qobject_cast<QListWidget*>(w); l && index >= 0 && index < l->count())
        l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
}

std::intptr_t CWnd::GetItemData(int id, int index) const {
    QWidget* w = m_state->Item(id);
    if (auto* c = qobject_cast<QComboBox*>(w); c && index >= 0 && index < c->count())
        return static_cast<std::intptr_t>(c->itemData(index).toLongLong());
    if (auto* l = qobject_cast<QListWidget*>(w); l && index >= 0 && index < l->count())
        return static_cast<std::intptr_t>(l->item(index)->data(Qt::UserRole).toLongLong());
    return CB_ERR;
}

// --- scroll bars, progress bars, IP address fields ------------------------------

void CWnd::SetScrollRange(int id, int minPos, int maxPos) {
    if (auto* s = qobject_cast<QAbstractSlider*>(m_state->Item(id))) s->setRange(minPos, maxPos);
    // Spin arrows keep both ends as given, even reversed, because StepFor takes its direction from
    // their order.
    if (auto* sp = dynamic_cast<SpinArrows*>(m_state->Item(id))) {
        sp->minPos = minPos;
        sp->maxPos = maxPos;
    }
}

void CWnd::SetScrollPos(int id, int pos) {
    if (auto* s = qobject_cast<QAbstractSlider*>(m_state->Item(id))) s->setValue(pos);
}

int CWnd::GetScrollPos(int id) const {
    auto* s = qobject_cast<QAbstractSlider*>(m_state->Item(id));
    return s ? s->value() : 0;
}

void CWnd::SetProgressRange(int id, int minPos, int maxPos) {
    if (auto* p = qobject_cast<QProgressBar*>(m_state->Item(id))) p->setRange(minPos, maxPos);
}

void CWnd::SetProgressPos(int id, int pos) {
    // QProgressBar ignores a value outside its range, so set the range before the position.
    if (auto* p = qobject_cast<QProgressBar*>(m_state->Item(id))) p->setValue(pos);
}

int CWnd::GetProgressPos(int id) const {
    auto* p = qobject_cast<QProgressBar*>(m_state->Item(id));
    return p ? p->value() : 0;
}

void CWnd::SetAddress(int id, int a, int b, int c, int d) {
    if (auto* ip = dynamic_cast<IpAddressFields*>(m_state->Item(id))) ip->SetFields({a, b, c, d});
}

std::vector<int> CWnd::GetAddress(int id) const {
    auto* ip = dynamic_cast<IpAddressFields*>(m_state->Item(id));
    // An empty vector means the id is not an address control; otherwise there are four numbers.
    if (!ip) return {};
    const std::array<int, 4> fields = ip->Fields();
    return std::vector<int>(fields.begin(), fields.end());
}

void CWnd::SetFieldRange(int id, int field, int lo, int hi) {
    if (auto* ip = dynamic_cast<IpAddressFields*>(m_state->Item(id))) ip->SetRange(field, lo, hi);
}

void CWnd::TypeAddressField(int id, int field, const std::string& digits) {
    if (auto* ip = dynamic_cast<IpAddressFields*>(m_state->Item(id))) ip->Type(field, digits);
}

CListCtrl CWnd::ListCtrl(int id) const {
    return CListCtrl(GetDlgItem(id));
}

// --- acting as the user -------------------------------------------------------

void CWnd::Click(int id) {
    auto* b = qobject_cast<QAbstractButton*>(m_state->Item(id));
    // A user could not press a hidden or disabled button, so nothing happens. Otherwise click()
    // toggles checkable buttons and reaches OnControlCommand through the same signal as the mouse.
    if (!b || b->isHidden() || !b->isEnabled()) return;
    b->click();
}

void CWnd::KillFocus(int id) {
    QWidget* w = m_state->Item(id);
    if (!w) return;
    // With real focus, giving it up already sends the focus-out event. The event below is sent by
    // hand only when the control did not have focus, so handlers see one event either way.
    if (w->hasFocus()) {
        w->clearFocus();
        return;
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

void CWnd::ChooseItem(int id, int index) {
    QWidget* w = m_state->Item(id);
    if (!w || !w->isEnabled()) return;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (index < 0 || index >= c->count()) return;
        // SetCurSel changes the combo silently, and activated is then emitted by hand because Qt
        // raises it only for real input. A list box reports through its row change, so choosing
        // the row already current reports nothing.
        SetCurSel(id, index);
        emit c->activated(index);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        if (index < 0 || index >= l->count()) return;
        l->setCurrentRow(index);  // the user's choice: notifies
    }
}

void CWnd::PressSpinArrow(int id, bool up) {
    auto* sp = dynamic_cast<SpinArrows*>(m_state->Item(id));
    if (!sp || !sp->isEnabled()) return;
    // Leads to the same Spin call as a click on the arrow, without moving the button itself.
    Spin(id, sp->StepFor(up));
}

void CWnd::Spin(int id, int delta) {
    // Stored before the notification, since OnNotify carries no delta and a handler has to read it
    // from lastSpin.
    m_state->lastSpin.delta = delta;
    OnNotify(id, Notify::SpinDelta);
}

int FitComboBox(QComboBox* combo, int cy, const QFont& font) {
    // A combo box's template height includes its dropped-down list.
    const int itemHeight = std::max(1, QFontMetrics(font).height() + 2);
    const int boxHeight = combo->sizeHint().height();
    // What the closed box leaves of the height goes to the list, in whole rows. With cy 100, a box
    // of 24 and rows of 15, (100 - 24) / 15 shows 5 rows. At least one row is kept.
    combo->setMaxVisibleItems(std::max(1, (cy - boxHeight) / itemHeight));
    // The box never becomes taller than the template allowed.
    return std::min(cy, boxHeight);
}

CWnd* AdoptControl(CWnd& host, QWidget* w, const ControlTemplate& ct) {
    auto handle = std::make_unique<CWnd>();
    WndState& hs = handle->State();
    hs.widget = w;
    // The Qt parent deletes the widget, so the handle is marked as not owning it.
    hs.ownsWidget = false;
    hs.isControl = true;
    hs.ctrlId = ct.id;
    hs.kind = ct.kind;
    hs.style = ct.style;
    hs.parent = &host;
    // Taken before the handle is moved into the children list, which owns it from then on.
    CWnd* result = handle.get();
    host.State().children.push_back(WndState::Child{ct.id, std::move(handle)});
    return result;
}

}  // namespace platform
