#pragma once
// The IP-address control inside the window layer: four fields in one frame,
// each with its own range. Layer-private (it is a Qt widget).
#include <QFrame>
#include <array>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;

namespace platform {

class IpAddressField;

// Field values of a dotted address text: each octet is the decimal value of
// its leading digits, brought into [lo, hi] of its field; an octet without a
// leading digit, or missing, is blank (-1). The fourth octet is all that
// follows the third '.'. Texts of any length are read without a fixed buffer.
std::array<int, 4> FieldsOfDottedText(std::string_view text, const std::array<int, 4>& lo,
                                      const std::array<int, 4>& hi);

// The four field texts of a pasted address: blanks around it are dropped,
// then it must be one to four groups of at most three decimal digits joined
// by '.' (a group may be empty). Anything else gives nothing.
std::optional<std::array<std::string, 4>> FieldsOfPastedText(std::string_view text);

class IpAddressFields : public QFrame {
    Q_OBJECT

public:
    explicit IpAddressFields(QWidget* parent);

    // Values of the four fields, -1 for a blank one.
    std::array<int, 4> Fields() const;
    // The program sets the fields (-1 blanks one); no change is reported.
    void SetFields(const std::array<int, 4>& values);
    // The range of a field (0..3). A value the user enters outside it is
    // refused with a message naming the range, and the field is set to the
    // nearest limit.
    void SetRange(int field, int lo, int hi);
    // The four fields as they stand, joined by '.': a blank field gives an
    // empty part ("10..2.3"), so the text reads back as it was typed.
    std::string Text() const;
    // The program sets the fields from a dotted text (FieldsOfDottedText).
    void SetText(std::string_view text);

    // Acting as the user: types text into field (replacing what it holds),
    // then moves on to the next field.
    void Type(int field, const std::string& text);

    QLineEdit* Field(int field) const;

signals:
    // The user changed a field (typing, or a refused value reset).
    void fieldChanged();

private:
    friend class IpAddressField;
    void Typed(int field);
    void EndField(int field);
    // "." or a blank in field: on to the next field when the field holds a
    // digit, wherever the caret is.
    void Separator(int field);
    // Backspace at the start of field: back to the end of the previous one.
    void BackInto(int field);
    // A pasted dotted address fills all four fields (digits alone are
    // pasted into the field as any text is).
    void Paste(const QString& text);
    // The focus into field with its text selected, so typing replaces it.
    void FocusField(int field);
    // Refuses a value outside field's range: the nearest limit goes into the
    // field, then the message. True when the value was refused.
    bool Refuse(int field);

    std::array<IpAddressField*, 4> m_fields{};
    std::array<int, 4> m_lo{0, 0, 0, 0};
    std::array<int, 4> m_hi{255, 255, 255, 255};
    // The field the control moved into when the one before it filled up,
    // until a key other than "." or a blank is pressed there; -1 for none.
    int m_movedOnTo = -1;
};

}  // namespace platform
