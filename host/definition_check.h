// What a definition file gives the calculator, key by key, as the program
// reads it (zqcalc --check-def FILE, and the page when a file is loaded):
// each formula key's label, its formula in words and an example the
// calculator works out, the keys the file binds; and warnings where the file
// is not what it seems: formula keys it leaves blank although the shipped
// file gives them something (a zqcalc.def takes the shipped one's place
// whole), a key read from a longer key's line (F1 from F10's, as keys are
// matched as the beginning of a line), a label over 4 bytes, a formula the
// calculator cannot read, text that is not Shift-JIS or has characters
// without a Shift-JIS form.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/text_out.h"

namespace host {

struct DefinitionReport {
    std::string text;  // the report, lines of UTF-8
    int warnings = 0;
};

// The report of file `name` (its bytes as stored, UTF-8 or Shift-JIS)
// against the running (or just ended) calculator's table, which read it;
// `shipped`: the shipped zqcalc.def's bytes, for the keys a zqcalc.def
// leaves blank.
DefinitionReport definition_report(std::string_view name, std::string_view bytes, std::string_view shipped);

// Why the calculator cannot read formula `program` whole, in the messages'
// language ("it is not a whole formula (a syntax error)"); empty when it
// reads whole or is another form ($T, ~, %, nothing).
std::string formula_fault(std::string_view program);

// zqcalc --check-def FILE: the program run once on FILE (as the user's
// zqcalc.def, or ZQ.def when it is named so) and the report on `out`; the
// exit status: 0 clean, 1 with warnings, 2 when FILE cannot be read.
int check_definition_file(const std::filesystem::path& file, TextOut& out, TextOut& err);

}  // namespace host
