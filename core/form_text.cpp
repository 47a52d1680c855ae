#include "form_text.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int FIXED_DECIMALS = 6;
constexpr int EXPONENT_DIGITS = 7;  // significant digits of the "%e" form
constexpr int MAX_TEXT = TEXT_BUFFER_SIZE - 1;

// An unsigned integer of up to 810 decimal digits, in base 10^9 limbs, least
// significant first: enough for the exact value of any double times 10^6.
class BigInteger {
public:
    explicit BigInteger(std::uint64_t value) {
        for (; value; value /= BASE) limbs_[count_++] = static_cast<std::uint32_t>(value % BASE);
    }

    // factor must stay below 2^32.
    void Multiply(std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < count_; ++i) {
            const std::uint64_t product = limbs_[i] * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product % BASE);
            carry = product / BASE;
        }
        for (; carry; carry /= BASE) limbs_[count_++] = static_cast<std::uint32_t>(carry % BASE);
    }

    void MultiplyByPower(std::uint64_t base, int exponent, std::uint64_t step, int stepExponent) {
        for (; exponent >= stepExponent; exponent -= stepExponent) Multiply(step);
        for (; exponent > 0; --exponent) Multiply(base);
    }

    // Writes the decimal digits, most significant first, without leading zeros
    // ("0" for zero); returns their count.
    int Digits(char* out) const {
        if (count_ == 0) {
            out[0] = '0';
            return 1;
        }
        int length = 0;
        for (int i = count_ - 1; i >= 0; --i) {
            char group[9];
            std::uint32_t limb = limbs_[i];
            for (int d = 8; d >= 0; --d, limb /= 10) group[d] = static_cast<char>('0' + limb % 10);
            int first = 0;
            if (i == count_ - 1) {
                while (first < 8 && group[first] == '0') ++first;
            }
            for (int d = first; d < 9; ++d) out[length++] = group[d];
        }
        return length;
    }

private:
    static constexpr std::uint64_t BASE = 1000000000;
    std::uint32_t limbs_[90] = {};
    int count_ = 0;
};

constexpr int MAX_DIGITS = 90 * 9;

// Drops the last `drop` digits, rounding half to even as printf does. Digits
// beyond the start count as leading zeros; the result may gain a digit.
void DropRounded(char* digits, int& length, int drop) {
    if (drop <= 0) return;
    const int kept = length - drop;
    bool roundUp = false;
    if (kept >= 0) {
        const char first = digits[kept];
        bool restNonZero = false;
        for (int i = kept + 1; i < length; ++i) restNonZero |= digits[i] != '0';
        const bool lastOdd = kept > 0 && (digits[kept - 1] - '0') % 2 == 1;
        roundUp = first > '5' || (first == '5' && (restNonZero || lastOdd));
    }
    length = kept > 0 ? kept : 0;
    if (!roundUp) return;
    int i = length - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
        ++digits[i];
        return;
    }
    for (int j = length; j > 0; --j) digits[j] = digits[j - 1];
    digits[0] = '1';
    ++length;
}

// The digits of |value| × 10^6 rounded to an integer: the "%f" digits without
// their point. value is finite.
int ScaledDigits(double value, char* digits) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    while (mantissa != 0 && mantissa % 2 == 0) {
        mantissa /= 2;
        ++exponent;
    }
    BigInteger scaled(mantissa);
    scaled.MultiplyByPower(10, FIXED_DECIMALS, 1000000, FIXED_DECIMALS);
    if (exponent >= 0) {
        scaled.MultiplyByPower(2, exponent, 1u << 30, 30);
        return scaled.Digits(digits);
    }
    // m / 2^k = m × 5^k / 10^k: multiply by 5^k, then drop k digits.
    scaled.MultiplyByPower(5, -exponent, 1220703125, 13);
    int length = scaled.Digits(digits);
    DropRounded(digits, length, -exponent);
    return length;
}

int Append(char16_t* out, const char* text, int count) {
    for (int i = 0; i < count; ++i) out[i] = static_cast<char16_t>(text[i]);
    return count;
}

// "%f": the integer digits, the point and six decimals.
int WriteFixed(char16_t* out, const char* digits, int length) {
    int written = 0;
    const int integerDigits = length - FIXED_DECIMALS;
    if (integerDigits > 0) {
        written += Append(out, digits, integerDigits);
    } else {
        out[written++] = u'0';
    }
    out[written++] = u'.';
    for (int i = integerDigits; i < 0; ++i) out[written++] = u'0';
    const int decimalsStart = integerDigits > 0 ? integerDigits : 0;
    return written + Append(out + written, digits + decimalsStart, length - decimalsStart);
}

// "%e" of an integer value given by its digits: d.dddddde+NNN.
int WriteExponent(char16_t* out, char* digits, int length) {
    int exponent = length - 1;
    DropRounded(digits, length, length - EXPONENT_DIGITS);
    if (length > EXPONENT_DIGITS) {  // rounded up to a power of ten
        ++exponent;
        length = EXPONENT_DIGITS;
    }
    int written = Append(out, digits, 1);
    out[written++] = u'.';
    written += Append(out + written, digits + 1, length - 1);
    out[written++] = u'e';
    out[written++] = u'+';
    char exponentText[4];
    int exponentLength = 0;
    for (int e = exponent; e > 0 || exponentLength < 2; e /= 10) {
        exponentText[exponentLength++] = static_cast<char>('0' + e % 10);
    }
    while (exponentLength > 0) out[written++] = static_cast<char16_t>(exponentText[--exponentLength]);
    return written;
}

int WriteNumber(char16_t* out, double value) {
    if (std::isnan(value)) return Append(out, "nan", 3);  // the sign of a NaN means nothing
    int written = std::signbit(value) ? Append(out, "-", 1) : 0;
    if (std::isinf(value)) return written + Append(out + written, "inf", 3);

    char digits[MAX_DIGITS + 1];
    const int length = ScaledDigits(value, digits);
    const int fixedLength = written + (length > FIXED_DECIMALS ? length : FIXED_DECIMALS + 1) + 1;
    if (fixedLength <= MAX_TEXT) return written + WriteFixed(out + written, digits, length);
    // Too long for the buffer: such a value is a whole number, written in "%e" form.
    return written + WriteExponent(out + written, digits, length - FIXED_DECIMALS);
}

}  // namespace

// Written digit by digit from the exact binary value, so that the text is the
// same whatever the locale or the C runtime.
void FormatResult(char16_t (&buffer)[TEXT_BUFFER_SIZE], double value) {
    buffer[WriteNumber(buffer, value)] = u'\0';
}

void WriteResult(FormOps& form, int id, char16_t (&buffer)[TEXT_BUFFER_SIZE], double value) {
    FormatResult(buffer, value);
    form.SetText(id, buffer);
}

int ParseInteger(const char16_t* text, int base) {
    int number = 0;
    for (; *text >= u'0' && *text < u'0' + base; ++text) number = number * base + (*text - u'0');
    return number;
}
