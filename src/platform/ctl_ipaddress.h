#pragma once
// The IP-address control inside the window layer: four fields in one frame,
// each with its own range. Layer-private (it is a Qt widget).
#include <QFrame>
#include <array>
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

class IpAddressFields : public QFrame {
    Q_OBJECT

public:
    explicit IpAddressFields(QWidget* parent);

    // Values of the four fields, -1 for a blank one.
    std::array<int, 4> Fields() const;
    // The program sets the fields (-1 blanks one); no change is reported.
    void SetFields(const std::array<int, 4>& values);
    // The range of a field (0..3); a value the user types outside it is
    // brought to the nearest limit.
    void SetRange(int field, int lo, int hi);
    // Dotted decimal without leading zeros; a blank field reads as 0.
    std::string Text() const;
    // The program sets the fields from a dotted text (FieldsOfDottedText).
    void SetText(std::string_view text);

    // Acting as the user: types text into field (replacing what it holds),
    // then moves on to the next field.
    void Type(int field, const std::string& text);

    QLineEdit* Field(int field) const;

signals:
    // The user changed a field (typing, or a typed value brought into range).
    void fieldChanged();

private:
    friend class IpAddressField;
    void Typed(int field);
    void EndField(int field);
    // Brings field's value into its range; true when it changed the text.
    bool Clamp(int field);

    std::array<IpAddressField*, 4> m_fields{};
    std::array<int, 4> m_lo{0, 0, 0, 0};
    std::array<int, 4> m_hi{255, 255, 255, 255};
};

}  // namespace platform
