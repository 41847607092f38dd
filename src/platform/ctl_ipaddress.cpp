// The IP-address control: field ranges, dotted texts and the user's edits.
#include "platform/ctl_ipaddress.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace platform {

// One field: up to three digits; leaving it brings its value into range.
class IpAddressField : public QLineEdit {
public:
    // The owner is also the Qt parent, so it deletes the field.
    IpAddressField(IpAddressFields* owner, int index)
        : QLineEdit(owner), m_owner(owner), m_index(index) {}

protected:
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        m_owner->EndField(m_index);
    }

private:
    IpAddressFields* m_owner;
    int m_index;
};

namespace {

// The value of the leading decimal digits of part, saturated far above any
// field's range; -1 when part does not start with a digit.
int LeadingNumber(std::string_view part) {
    int value = -1;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        // The cap keeps a long run of digits from overflowing: "9999" goes from 999 to 1000 and
        // stays there. "25x" gives 25.
        value = std::min(1000, (value < 0 ? 0 : value * 10) + (c - '0'));
    }
    return value;
}

}  // namespace

// Splits at the first three dots and clamps each number to its field. With ranges of 0 to 255,
// "10.300..7" gives 10, 255, -1 and 7. Each lo must not exceed its hi, as std::clamp requires.
std::array<int, 4> FieldsOfDottedText(std::string_view text, const std::array<int, 4>& lo,
                                      const std::array<int, 4>& hi) {
    std::array<int, 4> out{-1, -1, -1, -1};
    size_t pos = 0;
    for (int i = 0; i < 4 && pos <= text.size(); ++i) {
        // The fourth field takes all that is left, so a further dot only ends its digits.
        const size_t dot = i < 3 ? text.find('.', pos) : std::string_view::npos;
        const std::string_view part =
            text.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        const int value = LeadingNumber(part);
        if (value >= 0) out[i] = std::clamp(value, lo[i], hi[i]);
        // A short text leaves the remaining fields at -1: "1.2" fills two.
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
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
        // textEdited reports the user's edits but not setText, so a correction made by Clamp does
        // not come back into Typed.
        connect(e, &QLineEdit::textEdited, this, [this, i] { Typed(i); });
        m_fields[i] = e;
        layout->addWidget(e, 1);
        if (i < 3) layout->addWidget(new QLabel(".", this));
    }
}

QLineEdit* IpAddressFields::Field(int field) const {
    return field >= 0 && field < 4 ? m_fields[field] : nullptr;
}

// An empty field reads as -1, the same mark that SetFields turns into an empty field.
std::array<int, 4> IpAddressFields::Fields() const {
    std::array<int, 4> out{};
    for (int i = 0; i < 4; ++i)
        out[i] = m_fields[i]->text().isEmpty() ? -1 : m_fields[i]->text().toInt();
    return out;
}

// Neither clamps nor emits fieldChanged; SetText passes values already in range.
void IpAddressFields::SetFields(const std::array<int, 4>& values) {
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(values[i] < 0 ? QString() : QString::number(values[i]));
}

void IpAddressFields::SetRange(int field, int lo, int hi) {
    if (field < 0 || field > 3) return;
    lo = std::clamp(lo, 0, 255);
    hi = std::clamp(hi, 0, 255);
    // Bounds given in reverse are swapped, which keeps the order std::clamp relies on. The text
    // already in the field is not touched.
    m_lo[field] = std::min(lo, hi);
    m_hi[field] = std::max(lo, hi);
}

std::string IpAddressFields::Text() const {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i) text += '.';
        text += std::to_string(std::max(0, Fields()[i]));
    }
    return text;
}

void IpAddressFields::SetText(std::string_view text) {
    SetFields(FieldsOfDottedText(text, m_lo, m_hi));
}

void IpAddressFields::Type(int field, const std::string& text) {
    QLineEdit* e = Field(field);
    if (!e || !isEnabled()) return;
    // Selecting everything first makes the insert replace the old value.
    e->selectAll();
    e->insert(QString::fromStdString(text));  // as typed: the validator and textEdited apply
    // Stands for leaving the field: a short value below the range, which Typed lets pass, is
    // raised now.
    EndField(field);
}

void IpAddressFields::Typed(int field) {
    // A value above the range is brought down at once; a full field is
    // complete, so it is brought into range as well.
    const QString text = m_fields[field]->text();
    // With a range of 100 to 200, "1" is left alone so that "150" can follow, while "250" becomes
    // "200" and "050" becomes "100".
    if (!text.isEmpty() && (text.toInt() > m_hi[field] || text.size() == 3)) Clamp(field);
    emit fieldChanged();
}

void IpAddressFields::EndField(int field) {
    // Signals only when the value was changed, so leaving a field that is in range stays silent.
    if (Clamp(field)) emit fieldChanged();
}

// Returns whether the text changed and leaves the signal to the caller: Typed emits in any case,
// EndField only on true.
bool IpAddressFields::Clamp(int field) {
    QLineEdit* e = m_fields[field];
    if (e->text().isEmpty()) return false;
    const QString clamped =
        QString::number(std::clamp(e->text().toInt(), m_lo[field], m_hi[field]));
    // Compares texts, not numbers, so "007" counts as a change and becomes "7" where 7 is in
    // range.
    if (clamped == e->text()) return false;
    e->setText(clamped);
    return true;
}

}  // namespace platform
