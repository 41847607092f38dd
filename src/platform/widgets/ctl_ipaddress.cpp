// The IP-address control: field ranges, dotted texts and the user's edits.
#include "platform/widgets/ctl_ipaddress.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <memory>

#include "platform/core/text.h"
#include "platform/window/msgbox.h"

namespace platform {

namespace {

QString ClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

bool IsDigitKey(const QKeyEvent* e) {
    const QString text = e->text();
    return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9') &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

}  // namespace

// One field: up to three digits. Coming into the field, or a click into it,
// selects its text, so typing replaces it; a digit typed into a full field
// starts it anew; "." and a blank move on, Backspace at the start moves back,
// a pasted dotted address fills the whole control, and leaving the field
// checks its value against the range.
class IpAddressField : public QLineEdit {
public:
    IpAddressField(IpAddressFields* owner, int index)
        : QLineEdit(owner), m_owner(owner), m_index(index) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Paste) && ClipboardText().contains('.')) {
            m_owner->Paste(ClipboardText());
            return;
        }
        if (e->text() == "." || e->text() == " ") {
            m_owner->Separator(m_index);
            return;
        }
        if (!IsModifierKey(e->key())) m_owner->m_movedOnTo = -1;
        if (IsDigitKey(e) && text().size() >= maxLength() && !hasSelectedText()) selectAll();
        if (e->key() == Qt::Key_Backspace && e->modifiers() == Qt::NoModifier &&
            cursorPosition() == 0 && !hasSelectedText() && m_index > 0) {
            m_owner->BackInto(m_index);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        // Coming back from the field's own context menu is no coming in.
        if (e->reason() == Qt::PopupFocusReason) return;
        m_owner->m_movedOnTo = -1;
        selectAll();
        // The press that gave the focus would put the caret where it landed.
        m_pressSelects = e->reason() == Qt::MouseFocusReason;
    }

    // A click selects the field's text whether or not the field had the
    // focus: a field that already holds the focus (the dialog's first one)
    // and one or two digits would otherwise take the typed address among
    // them ("10" and 127.0.0.1 giving 110.27.0.1).
    void mousePressEvent(QMouseEvent* e) override {
        QLineEdit::mousePressEvent(e);
        if (m_pressSelects || e->button() == Qt::LeftButton) selectAll();
        m_pressSelects = false;
    }

    void contextMenuEvent(QContextMenuEvent* e) override {
        std::unique_ptr<QMenu> menu(createStandardContextMenu());
        for (QAction* action : menu->actions()) {
            // The standard menu's paste, by its name or by its text.
            if (action->objectName() != QLatin1String("edit-paste") &&
                action->text().section('\t', 0, 0) != QLineEdit::tr("&Paste"))
                continue;
            action->disconnect();
            connect(action, &QAction::triggered, this, [this] {
                const QString text = ClipboardText();
                if (text.contains('.'))
                    m_owner->Paste(text);
                else
                    paste();
            });
        }
        menu->exec(e->globalPos());
    }

    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        m_pressSelects = false;
        // Another window taking the focus (a message box, the dialog going
        // away, a context menu) is no leaving of the field.
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            m_owner->EndField(m_index);
    }

private:
    IpAddressFields* m_owner;
    int m_index;
    bool m_pressSelects = false;
};

namespace {

// The value of the leading decimal digits of part, saturated far above any
// field's range; -1 when part does not start with a digit.
int LeadingNumber(std::string_view part) {
    int value = -1;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        value = std::min(1000, (value < 0 ? 0 : value * 10) + (c - '0'));
    }
    return value;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::array<int, 4> FieldsOfDottedText(std::string_view text, const std::array<int, 4>& lo,
                                      const std::array<int, 4>& hi) {
    std::array<int, 4> out{-1, -1, -1, -1};
    size_t pos = 0;
    for (int i = 0; i < 4 && pos <= text.size(); ++i) {
        const size_t dot = i < 3 ? text.find('.', pos) : std::string_view::npos;
        const std::string_view part =
            text.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        const int value = LeadingNumber(part);
        if (value >= 0) out[i] = std::clamp(value, lo[i], hi[i]);
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
    }
    return out;
}

std::optional<std::array<std::string, 4>> FieldsOfPastedText(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    std::array<std::string, 4> out;
    size_t field = 0;
    for (char c : text) {
        if (c == '.') {
            if (++field == out.size()) return std::nullopt;
        } else if (c >= '0' && c <= '9' && out[field].size() < 3) {
            out[field] += c;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

IpAddressFields::IpAddressFields(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,3}"));
    for (int i = 0; i < 4; ++i) {
        auto* e = new IpAddressField(this, i);
        e->setFrame(false);
        e->setAlignment(Qt::AlignCenter);
        e->setMaxLength(3);
        e->setValidator(new QRegularExpressionValidator(digits, e));
        connect(e, &QLineEdit::textEdited, this, [this, i] { Typed(i); });
        m_fields[i] = e;
        layout->addWidget(e, 1);
        if (i < 3) layout->addWidget(new QLabel(".", this));
    }
    // The control takes the focus in its first field.
    setFocusProxy(m_fields[0]);
}

QLineEdit* IpAddressFields::Field(int field) const {
    return field >= 0 && field < 4 ? m_fields[field] : nullptr;
}

std::array<int, 4> IpAddressFields::Fields() const {
    std::array<int, 4> out{};
    for (int i = 0; i < 4; ++i)
        out[i] = m_fields[i]->text().isEmpty() ? -1 : m_fields[i]->text().toInt();
    return out;
}

void IpAddressFields::SetFields(const std::array<int, 4>& values) {
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(values[i] < 0 ? QString() : QString::number(values[i]));
}

void IpAddressFields::SetRange(int field, int lo, int hi) {
    if (field < 0 || field > 3) return;
    lo = std::clamp(lo, 0, 255);
    hi = std::clamp(hi, 0, 255);
    m_lo[field] = std::min(lo, hi);
    m_hi[field] = std::max(lo, hi);
}

std::string IpAddressFields::Text() const {
    const std::array<int, 4> fields = Fields();
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i) text += '.';
        if (fields[i] >= 0) text += std::to_string(fields[i]);
    }
    return text;
}

void IpAddressFields::SetText(std::string_view text) {
    SetFields(FieldsOfDottedText(text, m_lo, m_hi));
}

void IpAddressFields::Type(int field, const std::string& text) {
    QLineEdit* e = Field(field);
    if (!e || !isEnabled()) return;
    e->selectAll();
    e->insert(QString::fromStdString(text));  // as typed: the validator and textEdited apply
    EndField(field);
}

void IpAddressFields::Typed(int field) {
    // A value above the range is refused at once; a third digit completes
    // the field, which is then checked and, when it stands, left for the
    // next one.
    QLineEdit* e = m_fields[field];
    const QString text = e->text();
    bool moveOn = false;
    if (!text.isEmpty() && (text.toInt() > m_hi[field] || text.size() == 3))
        moveOn = !Refuse(field) && text.size() == 3 && field < 3;
    emit fieldChanged();
    if (moveOn) {
        FocusField(field + 1);
        m_movedOnTo = field + 1;
    }
}

void IpAddressFields::EndField(int field) {
    if (Refuse(field)) emit fieldChanged();
}

void IpAddressFields::Separator(int field) {
    // Right after the control moved on by itself, a "." typed closes the
    // field already left and does nothing here.
    if (field == m_movedOnTo) {
        m_movedOnTo = -1;
        return;
    }
    if (field == 3 || m_fields[field]->text().isEmpty()) return;
    if (Refuse(field)) {
        emit fieldChanged();
        return;
    }
    FocusField(field + 1);
}

void IpAddressFields::BackInto(int field) {
    if (field <= 0) return;
    QLineEdit* previous = m_fields[field - 1];
    previous->setFocus(Qt::OtherFocusReason);
    previous->deselect();
    previous->setCursorPosition(static_cast<int>(previous->text().size()));
}

void IpAddressFields::Paste(const QString& text) {
    const auto parts = FieldsOfPastedText(text.toStdString());
    if (!parts || !isEnabled()) return;
    for (int i = 0; i < 4; ++i) m_fields[i]->setText(QString::fromStdString((*parts)[i]));
    for (int i = 0; i < 4; ++i) Refuse(i);
    emit fieldChanged();
    m_fields[3]->setFocus(Qt::OtherFocusReason);
    m_fields[3]->deselect();
    m_fields[3]->setCursorPosition(static_cast<int>(m_fields[3]->text().size()));
}

void IpAddressFields::FocusField(int field) {
    QLineEdit* e = m_fields[field];
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
}

bool IpAddressFields::Refuse(int field) {
    QLineEdit* e = m_fields[field];
    if (e->text().isEmpty()) return false;
    const int value = e->text().toInt();
    if (value >= m_lo[field] && value <= m_hi[field]) return false;
    // The field holds a valid value before the message shows, so the focus
    // the message box takes finds nothing more to refuse.
    e->setText(QString::number(std::clamp(value, m_lo[field], m_hi[field])));
    MessageBox(Format("%d is not valid in this field. Enter a value from %d to %d.", value,
                      m_lo[field], m_hi[field]),
               {}, MB_OK | MB_ICONWARNING);
    return true;
}

}  // namespace platform
