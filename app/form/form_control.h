/*
 * Ties each enumerator to the text the tables use for it, in both directions and at compile time.
 * The switch in controlName is the one place where the texts are written. formControlNamed walks
 * formControls and compares against that switch, so a lookup needs no second table. The
 * static_assert keeps the array in step with the enumeration, and a mismatch stops the build.
 */
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace trovex {

// The main window's controls that the form addresses, named as the window's caption, font and
// character-set tables name them; the window itself is TfmMain.
enum class FormControl {
    // Values run from 0 without gaps because no enumerator is given one, and the order check below
    // depends on that. A new control needs an enumerator, a case in controlName and an entry at
    // the same position in formControls.
    TfmMain,
    Panel1,
    GroupBox3,
    cbPort,
    btCOMrescan,
    Image,
    btLoadImage,
    btProg,
    GroupBox1,
    seNetAdr,
    btCheckNetAddr,
    btIdentify,
    GroupBox2,
    seSN,
    btCheckSN,
    btSetNewNA,
    btnEnglish,
    btnRussian,
    btScanCtrl,
    Memo1,
    sbBar,
    ppmWriteLogInfo,
};

// The control's name in the catalogue's tables.
constexpr std::string_view controlName(FormControl control) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a forgotten case.
    switch (control) {
        case FormControl::TfmMain:
            return "TfmMain";
        case FormControl::Panel1:
            return "Panel1";
        case FormControl::GroupBox3:
            return "GroupBox3";
        case FormControl::cbPort:
            return "cbPort";
        case FormControl::btCOMrescan:
            return "btCOMrescan";
        case FormControl::Image:
            return "Image";
        case FormControl::btLoadImage:
            return "btLoadImage";
        case FormControl::btProg:
            return "btProg";
        case FormControl::GroupBox1:
            return "GroupBox1";
        case FormControl::seNetAdr:
            return "seNetAdr";
        case FormControl::btCheckNetAddr:
            return "btCheckNetAddr";
        case FormControl::btIdentify:
            return "btIdentify";
        case FormControl::GroupBox2:
            return "GroupBox2";
        case FormControl::seSN:
            return "seSN";
        case FormControl::btCheckSN:
            return "btCheckSN";
        case FormControl::btSetNewNA:
            return "btSetNewNA";
        case FormControl::btnEnglish:
            return "btnEnglish";
        case FormControl::btnRussian:
            return "btnRussian";
        case FormControl::btScanCtrl:
            return "btScanCtrl";
        case FormControl::Memo1:
            return "Memo1";
        case FormControl::sbBar:
            return "sbBar";
        case FormControl::ppmWriteLogInfo:
            return "ppmWriteLogInfo";
    }
    // Reached only by a value with no case. The empty result marks the end of the enumeration for
    // the check below.
    return {};
}

// Every control, in the enumeration's order.
inline constexpr std::array formControls{
    FormControl::TfmMain,     FormControl::Panel1,         FormControl::GroupBox3,      FormControl::cbPort,
    FormControl::btCOMrescan, FormControl::Image,          FormControl::btLoadImage,    FormControl::btProg,
    FormControl::GroupBox1,   FormControl::seNetAdr,       FormControl::btCheckNetAddr, FormControl::btIdentify,
    FormControl::GroupBox2,   FormControl::seSN,           FormControl::btCheckSN,      FormControl::btSetNewNA,
    FormControl::btnEnglish,  FormControl::btnRussian,     FormControl::btScanCtrl,     FormControl::Memo1,
    FormControl::sbBar,       FormControl::ppmWriteLogInfo};

// An entry that is missing, doubled or swapped in the middle shifts some value away from its
// index, which the loop finds.
constexpr bool listsEveryControlInOrder() {
    for (std::size_t i = 0; i < formControls.size(); ++i)
        if (static_cast<std::size_t>(formControls[i]) != i) return false;
    // A missing last entry leaves no wrong index, so the value just past the array is tried: with
    // 22 entries, 0 to 21, value 22 must have no name.
    return controlName(static_cast<FormControl>(formControls.size())).empty();
}
static_assert(listsEveryControlInOrder(), "formControls lists every control once, in the enumeration's order");

// The control a catalogue table names `name`; nothing for a name the window has no control of.
constexpr std::optional<FormControl> formControlNamed(std::string_view name) {
    // The comparison is exact, including case, and an empty name finds nothing because every
    // listed control has a text.
    for (const FormControl control : formControls)
        if (controlName(control) == name) return control;
    return std::nullopt;
}

}  // namespace trovex
