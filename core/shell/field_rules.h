#pragma once

#include "core/controller_numbers.h"
#include "core/text_id.h"

#include <optional>
#include <string_view>

namespace trovex {

// Ranges of the number fields seNetAdr and seSN: every address (0 scans the bus), and the serial
// numbers an operator names.
inline constexpr NumberRange kNetAdrField = NetAdr::kWire;
inline constexpr NumberRange kSerialNoField = kNamedSerialNos;

// A serial number as seSN holds it once set to it: one below the field's range (0) reads back as
// its first, which the query by network address then shows and asks the information lines with.
constexpr SerialNo serialNoAsFieldHolds(SerialNo serialNo) {
    return serialNo.in(kSerialNoField) ? serialNo : SerialNo(kSerialNoField.first);
}

// What a value of seNetAdr makes of btCheckNetAddr: address 0 scans the bus,
// any other address is queried and can be sent "open door".
struct NetAdrCaption {
    TextId caption;
    bool identifyVisible;
};

constexpr NetAdrCaption netAdrCaption(int netAdr) {
    return netAdr >= 1 ? NetAdrCaption{TextId::checkCaption, true} : NetAdrCaption{TextId::scanCaption, false};
}

// A whole number with an optional sign, blanks around it allowed: what a number field lets
// stand while it is being typed, whatever its range.
bool isWholeNumber(std::string_view typed);

// The value of what is being typed while it is a whole number in minimum..maximum; nothing while
// it is not (yet), when the field keeps its value.
std::optional<int> typedFieldValue(std::string_view typed, int minimum, int maximum);

// The value a number field takes once it is left or read. A whole number is brought into
// minimum..maximum (300 in 0..255 gives 255), and one with more digits than fit goes to the
// bound on its side; anything else leaves the field at `lastValue`. A keystroke is thus never
// dropped without a sign, and a click never goes to another controller than the one typed.
int committedFieldValue(std::string_view typed, int minimum, int maximum, int lastValue);

}  // namespace trovex
