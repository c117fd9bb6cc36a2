#pragma once
// A piece of script cut into statements and printed back on one line without comments:
// the source of "execute current line" and "execute selection". Plain C++ (no Qt).
#include "adt/string.h"
#include "adt/types.h"
#include "adt/vector.h"
#include "editor/sql_parse.h"

namespace ruv {

// Appends each statement of text (printed, single line, comments dropped, leading and
// trailing spaces cut) to out; returns the bytes the grammar consumed. When that is less
// than size, out is left as it was.
kk::u64 split_printed(const char* text, kk::u64 size, kk::adt::vector<kk::adt::string::string>& out);

// Whether the text holds only blanks and comments ("#" or "//" to the line end, nested
// "/* */"), as the grammar reads them between statements.
bool blank_or_comment(const char* p, kk::u64 n);

// What "execute current line" runs for the line [line_begin, line_end) (its line feed not
// counted) of a script, found with the script's own parse of its whole text: a statement
// that goes on over other lines is run whole, never a fragment of it.
struct line_statements {
  enum class kind {
    nothing,   // the line holds only blanks and comments
    run,       // run the text [begin, end): every statement the line touches, whole
    unparsed,  // the line lies in a part of the script that does not parse, or its last
               // statement may go on into that part: its extent is not known
  };
  kind what = kind::nothing;
  kk::u64 begin = 0, end = 0;
  kk::u64 stop = 0;  // unparsed: where the script stopped parsing
};
line_statements statements_at_line(const lang::script_parse& parse, kk::u64 line_begin, kk::u64 line_end);

}  // namespace ruv
