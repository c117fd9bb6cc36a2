#include "script_tab/script_split.h"

#include <algorithm>

#include "editor/sql_printer.h"
#include "grammar/parse_node.h"
#include "sqllib/sql_library.h"
#include "query/sql_parse.h"

namespace ruv {

kk::u64 split_printed(const char* text, kk::u64 size, kk::adt::vector<kk::adt::string::string>& out) {
  kk::adt::vector<kk::grammar::parse_node*> trees;
  const kk::u64 used = sql_split_script(kk::sql_library_instance(), text, &size, &trees);
  if (used >= size) {
    for (kk::u64 i = 0; i < trees.size; ++i) {
      kk::adt::string::string s = lang::sql_format_tree(trees.data[i], true, true);
      kk::u64 b = 0, e = s.size;
      while (b < e && s.data[b] == ' ') ++b;
      while (e > b && s.data[e - 1] == ' ') --e;
      out.push_back(kk::adt::string_from_bytes(s.data + b, e - b));
    }
  }
  for (kk::u64 i = 0; i < trees.size; ++i) kk::grammar::grammar_free_tree(trees.data[i]);
  return used;
}

namespace {

bool is_blank(char c) noexcept { return c == ' ' || (c >= 0x09 && c <= 0x0c); }

// Offsets of the first and one past the last byte of a statement that is no gap (blanks and
// comments around and inside its start and end are left out); npos when it has none.
constexpr kk::u64 npos = ~kk::u64(0);

kk::u64 first_token(const kk::grammar::parse_node* n, const char* base) {
  if (n->id == lang::node_id::igs) return npos;
  const kk::u64 count = kk::grammar::child_count(n);
  if (count == 0) return n->length ? kk::u64(n->start - base) : npos;
  const char* at = n->start;
  for (kk::u64 i = 0; i < count; ++i) {
    const kk::grammar::parse_node* c = kk::grammar::child_at(n, i);
    if (c->start > at) return kk::u64(at - base);  // bytes no child covers are printed as they stand
    const kk::u64 f = first_token(c, base);
    if (f != npos) return f;
    if (kk::grammar::node_end(c) > at) at = kk::grammar::node_end(c);
  }
  return kk::grammar::node_end(n) > at ? kk::u64(at - base) : npos;
}

kk::u64 last_token_end(const kk::grammar::parse_node* n, const char* base) {
  if (n->id == lang::node_id::igs) return npos;
  const kk::u64 count = kk::grammar::child_count(n);
  if (count == 0) return n->length ? kk::u64(kk::grammar::node_end(n) - base) : npos;
  const char* at = kk::grammar::node_end(n);
  for (kk::u64 i = count; i-- > 0;) {
    const kk::grammar::parse_node* c = kk::grammar::child_at(n, i);
    if (kk::grammar::node_end(c) < at) return kk::u64(at - base);
    const kk::u64 e = last_token_end(c, base);
    if (e != npos) return e;
    if (c->start < at) at = c->start;
  }
  return at > n->start ? kk::u64(at - base) : npos;
}

}  // namespace

bool blank_or_comment(const char* p, kk::u64 n) {
  kk::u64 i = 0;
  while (i < n) {
    if (is_blank(p[i])) {
      ++i;
    } else if (p[i] == '#' || (p[i] == '/' && i + 1 < n && p[i + 1] == '/')) {
      while (i < n && p[i] != '\n') ++i;
    } else if (p[i] == '/' && i + 1 < n && p[i + 1] == '*') {
      int depth = 0;
      do {
        if (i + 1 < n && p[i] == '/' && p[i + 1] == '*') {
          ++depth;
          i += 2;
        } else if (i + 1 < n && p[i] == '*' && p[i + 1] == '/') {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      } while (depth > 0 && i < n);
      if (depth > 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

line_statements statements_at_line(const lang::script_parse& parse, kk::u64 line_begin, kk::u64 line_end) {
  line_statements out;
  const char* text = parse.text();
  const kk::u64 size = parse.size();
  line_end = std::min(line_end, size);
  line_begin = std::min(line_begin, line_end);
  const kk::u64 stop = parse.parsed_length();
  // The part after the last statement that parsed, when it holds more than blanks and comments.
  const bool broken_tail = stop < size && !blank_or_comment(text + stop, size - stop);
  if (broken_tail && line_end > stop) {
    const kk::u64 from = std::max(line_begin, stop);
    if (!blank_or_comment(text + from, line_end - from)) {
      out.what = line_statements::kind::unparsed;
      out.stop = stop;
      return out;
    }
  }
  const auto& trees = parse.trees();
  kk::u64 first = npos, last = 0;
  bool touches_last_tree = false;
  for (kk::u64 i = 0; i < trees.size; ++i) {
    if (parse.tree_end(i) <= line_begin) continue;
    if (parse.tree_begin(i) >= line_end) break;
    const kk::u64 b = first_token(trees[i], text), e = last_token_end(trees[i], text);
    if (b == npos || e == npos || b >= line_end || e <= line_begin) continue;
    first = std::min(first, b);
    last = std::max(last, e);
    touches_last_tree = i + 1 == trees.size;
  }
  if (first == npos) return out;
  // A statement may end without ";": the last one before a part that does not parse may go
  // on into it (a misspelt clause on the next line), so it is no whole statement for sure.
  if (broken_tail && touches_last_tree && text[last - 1] != ';') {
    out.what = line_statements::kind::unparsed;
    out.stop = stop;
    return out;
  }
  out.what = line_statements::kind::run;
  out.begin = first;
  out.end = last;
  return out;
}

}  // namespace ruv
