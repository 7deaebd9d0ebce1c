/*
 * Reads and writes the line-based journal of a run. JournalWriter sends its lines through Line,
 * which folds them into a running checksum, and Close ends the file with the frame count and that
 * checksum. ParseJournal walks the text once, rebuilds the same checksum, fills the start settings
 * first and then the entries in file order, and stops at the first bad line with its number. The
 * two sides share Mix, the header and the escaping, so a change to the format has to be made in
 * both.
 */
#include "platform/input/Journal.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <fmt/format.h>

namespace pc {

namespace {

constexpr std::string_view kHeader = "pestcontrol journal 1";

// FNV-1a over the bytes of one line. The newline is folded in as well, so moving text across a
// line break changes the result: "ab", "c" and "a", "bc" give different sums.
uint64_t Mix(uint64_t hash, std::string_view line) {
  for (const unsigned char ch : line) hash = (hash ^ ch) * 0x100000001b3ull;
  return (hash ^ '\n') * 0x100000001b3ull;
}

std::string Hex(float v) { return fmt::format("{:a}", v); }

// Texts go on one line as words: spaces, '%' and control characters become %XX.
std::string Escape(std::string_view s) {
  std::string out;
  // The unsigned type matters: as a signed char, bytes from 128 up would be negative and pass the
  // `<= ' '` test. So UTF-8 text goes through unchanged, while "a b" becomes "a%20b".
  for (const unsigned char ch : s) {
    if (ch <= ' ' || ch == '%' || ch == 127) out += fmt::format("%{:02X}", ch);
    else out += static_cast<char>(ch);
  }
  return out.empty() ? "%" : out;  // a lone "%" is the empty text
}

bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  if (s == "%") return true;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must lie inside the text: in "a%20" the '%' is at 1 and 3 < 4 passes, while
    // "a%2" stops with 3 >= 3.
    if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
      return false;
    out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
    i += 2;
  }
  return true;
}

// Splits a line into words at single spaces.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  // The `<=` keeps an empty word at the end: "a " gives "a" and "", and an empty line gives one
  // empty word. So the result has at least one word and callers may read w[0].
  while (pos <= line.size()) {
    size_t end = line.find(' ', pos);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  return words;
}

bool ReadFloat(std::string_view word, float& out) {
  const std::string s(word);
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // The whole word has to be used up, so "1.5x" is refused, as are infinities and NaN. strtof also
  // reads the hexadecimal form the writer uses: 0x1p-1 is 0.5.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// A decimal integer that fits `Int` (a leading '-' only for signed types).
template <class Int>
bool ReadInt(std::string_view word, Int& out) {
  const auto r = std::from_chars(word.data(), word.data() + word.size(), out);
  return !word.empty() && r.ec == std::errc() && r.ptr == word.data() + word.size();
}

bool ReadHash(std::string_view word, uint64_t& out) {
  if (word.size() != 16) return false;
  const std::string s(word);
  char* end = nullptr;
  out = std::strtoull(s.c_str(), &end, 16);
  return end == s.c_str() + s.size();
}

bool ParsePref(const std::vector<std::string_view>& w, std::pair<std::string, StoredValue>& out) {
  // Exactly four words are enough even for texts with spaces, because Escape has turned those
  // spaces into %20.
  if (w.size() != 4 || !Unescape(w[1], out.first)) return false;
  StoredValue& v = out.second;
  if (w[2] == "int") {
    v.type = StoredValue::Type::Int;
    return ReadInt(w[3], v.intValue);
  }
  if (w[2] == "float") {
    v.type = StoredValue::Type::Float;
    return ReadFloat(w[3], v.floatValue);
  }
  if (w[2] == "text") {
    v.type = StoredValue::Type::Text;
    return Unescape(w[3], v.text);
  }
  return false;
}

bool ParseInput(const std::vector<std::string_view>& w, Input::State& s) {
  // The fixed part is ten words: "input", six floats and three key counts. The key names follow
  // from index 10.
  if (w.size() < 10) return false;
  float f[6];
  for (int i = 0; i < 6; ++i)
    if (!ReadFloat(w[1 + i], f[i])) return false;
  s.lookDelta = {f[0], f[1]};
  s.moveStick = {f[2], f[3]};
  s.lookStick = {f[4], f[5]};
  uint32_t counts[3];
  for (int i = 0; i < 3; ++i)
    if (!ReadInt(w[7 + i], counts[i])) return false;
  if (w.size() != 10 + counts[0] + counts[1] + counts[2]) return false;
  size_t at = 10;
  // The keys come in the order the writer puts them, held, pressed, released, with nothing but the
  // counts to divide them. With counts 1 0 1, the first name is held and the second released.
  for (std::set<std::string>* set : {&s.held, &s.pressed, &s.released}) {
    const size_t n = counts[set == &s.held ? 0 : set == &s.pressed ? 1 : 2];
    for (size_t i = 0; i < n; ++i) {
      std::string key;
      if (!Unescape(w[at++], key)) return false;
      set->insert(std::move(key));
    }
  }
  return true;
}

}  // namespace

// Searches from the back, so with several hash entries the latest one wins.
std::string Journal::LastHash() const {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->kind == JournalEntry::Kind::Hash) return it->text;
  return "";
}

bool ParseJournal(std::string_view text, Journal& out, std::string& error) {
  out = {};
  // Must equal the starting value of JournalWriter::checksum_, or no finished journal would match
  // its end line.
  uint64_t checksum = 0xcbf29ce484222325ull;
  size_t lineNo = 0, pos = 0;
  bool haveScene = false, haveSeed = false, haveDt = false, inBody = false;
  auto fail = [&](std::string why) {
    error = fmt::format("line {}: {}", lineNo, why);
    return false;
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without its newline is refused even if it looks whole, since there is no telling
    // whether "frame 0x1" lost some digits.
    if (end == std::string_view::npos) return (++lineNo, fail("the last line is cut off"));
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (out.complete) return fail("there is more after the end line");
    if (lineNo == 1) {
      if (line != kHeader) return fail("not a pestcontrol journal (it starts \"" + std::string(line.substr(0, 40)) + "\")");
      checksum = Mix(checksum, line);
      continue;
    }
    const std::vector<std::string_view> w = Words(line);
    const std::string_view kind = w[0];
    // Taken from the line itself and not from the words, so a command keeps its inner spacing. A
    // bare "command" gives an empty text.
    const std::string_view rest = line.size() > kind.size() ? line.substr(kind.size() + 1) : std::string_view();
    // Handled before the line is mixed in, because the checksum it carries covers only the lines
    // above it.
    if (kind == "end") {
      uint64_t frames = 0, sum = 0;
      if (w.size() != 3 || !ReadInt(w[1], frames) || !ReadHash(w[2], sum)) return fail("a malformed end line");
      if (frames != out.frames) return fail(fmt::format("the end line counts {} frames, the journal has {}", frames, out.frames));
      if (sum != checksum) return fail("the checksum does not match: the journal was changed or damaged");
      out.complete = true;
      continue;
    }
    checksum = Mix(checksum, line);
    const bool startEntry = kind == "seed" || kind == "scene" || kind == "dt" || kind == "pref";
    if (startEntry && inBody) return fail("\"" + std::string(kind) + "\" belongs before the first command or frame");
    JournalEntry e;
    if (kind == "seed") {
      uint32_t seed = 0;
      if (w.size() != 2 || (w[1] != "none" && !ReadInt(w[1], seed))) return fail("expected seed N or seed none");
      if (w[1] != "none") out.start.seed = seed;
      // A separate flag is needed because "seed none" leaves start.seed empty, just as a missing
      // seed line would.
      haveSeed = true;
    } else if (kind == "scene") {
      if (w.size() != 2 || !Unescape(w[1], out.start.scene) || out.start.scene.empty()) return fail("expected scene NAME");
      haveScene = true;
    } else if (kind == "dt") {
      if (w.size() != 2 || !ReadFloat(w[1], out.start.frameDelta) || !(out.start.frameDelta > 0))
        return fail("expected dt SECONDS");
      haveDt = true;
    } else if (kind == "pref") {
      std::pair<std::string, StoredValue> pref;
      if (!ParsePref(w, pref)) return fail("expected pref KEY int|float|text VALUE");
      out.start.prefs.push_back(std::move(pref));
    } else if (kind == "command") {
      e.kind = JournalEntry::Kind::Command;
      e.text = std::string(rest);
    } else if (kind == "pointer") {
      e.kind = JournalEntry::Kind::Pointer;
      if (w.size() != 5 || (w[1] != "down" && w[1] != "move" && w[1] != "up") || !ReadFloat(w[2], e.at.x) ||
          !ReadFloat(w[3], e.at.y) || !ReadInt(w[4], e.pointer))
        return fail("expected pointer down|move|up X Y FINGER");
      e.text = std::string(w[1]);
    } else if (kind == "input") {
      e.kind = JournalEntry::Kind::Input;
      if (!ParseInput(w, e.input)) return fail("a malformed input line");
    } else if (kind == "screen") {
      e.kind = JournalEntry::Kind::Screen;
      if (w.size() != 4 || !ReadInt(w[1], e.screen.width) || !ReadInt(w[2], e.screen.height) ||
          !ReadFloat(w[3], e.screen.dpiScale) || e.screen.width <= 0 || e.screen.height <= 0 || e.screen.width > 65536 ||
          e.screen.height > 65536 || !(e.screen.dpiScale > 0))
        return fail("expected screen WIDTH HEIGHT DPI-SCALE");
    } else if (kind == "frame") {
      e.kind = JournalEntry::Kind::Frame;
      if (w.size() != 2 || !ReadFloat(w[1], e.delta) || e.delta < 0 || e.delta > 1) return fail("expected frame SECONDS (0 to 1)");
      ++out.frames;
    } else if (kind == "hash") {
      e.kind = JournalEntry::Kind::Hash;
      uint64_t h = 0;
      // The number itself is dropped; parsing it only checks the digits, and the entry keeps them
      // as text for LastHash.
      if (w.size() != 2 || !ReadHash(w[1], h)) return fail("expected hash and 16 hexadecimal digits");
      e.text = std::string(w[1]);
    } else {
      return fail("unknown entry \"" + std::string(kind.substr(0, 40)) + "\"");
    }
    if (startEntry) continue;
    // Seed, scene and dt may come in any order among themselves, but all three must be known
    // before the first entry of the body. After that entry, further start lines are refused.
    if (!haveSeed || !haveScene || !haveDt) return fail("the seed, scene and dt lines must come first");
    inBody = true;
    out.entries.push_back(std::move(e));
  }
  if (lineNo == 0) return (error = "the journal is empty", false);
  if (!haveSeed || !haveScene || !haveDt) return fail("the seed, scene and dt lines are missing");
  return true;
}

bool ReadJournalFile(const std::string& file, Journal& out, std::string& error) {
  // Binary mode keeps the platform from translating line ends, which would alter the bytes the
  // checksum is made from.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!ParseJournal(buffer.str(), out, error)) {
    error = file + ": " + error;
    return false;
  }
  return true;
}

bool JournalWriter::Open(const std::string& file, const JournalStart& start, std::string& error) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "cannot write " + file;
    return false;
  }
  // The header has to be the first line and the start lines have to precede any entry, as
  // ParseJournal insists on both.
  Line(std::string(kHeader));
  Line(start.seed ? fmt::format("seed {}", *start.seed) : "seed none");
  Line("scene " + Escape(start.scene));
  Line("dt " + Hex(start.frameDelta));
  for (const auto& [key, v] : start.prefs) {
    if (v.type == StoredValue::Type::Int) Line(fmt::format("pref {} int {}", Escape(key), v.intValue));
    else if (v.type == StoredValue::Type::Float) Line(fmt::format("pref {} float {}", Escape(key), Hex(v.floatValue)));
    else Line(fmt::format("pref {} text {}", Escape(key), Escape(v.text)));
  }
  out_.flush();
  return true;
}

void JournalWriter::Command(std::string_view line) {
  if (!IsOpen()) return;
  std::string clean(line);
  // A line break inside a command would begin a new journal entry, so "a\nb" is stored as "a b".
  // Spaces need no escaping here, since the reader takes the rest of the line whole.
  for (char& ch : clean)
    if (ch == '\n' || ch == '\r') ch = ' ';
  Line("command " + clean);
  out_.flush();
}

void JournalWriter::Pointer(std::string_view what, glm::vec2 at, int pointer) {
  // Not flushed here: the line reaches the file with the next command, frame or hash, or on Close.
  if (IsOpen()) Line(fmt::format("pointer {} {} {} {}", what, Hex(at.x), Hex(at.y), pointer));
}

void JournalWriter::Frame(const Input::State& input, const Screen& screen, float delta) {
  if (!IsOpen()) return;
  // Nothing is remembered before the first frame, so that one writes both its screen and its input
  // line.
  if (!lastScreen_ || lastScreen_->width != screen.width || lastScreen_->height != screen.height ||
      lastScreen_->dpiScale != screen.dpiScale) {
    Line(fmt::format("screen {} {} {}", screen.width, screen.height, Hex(screen.dpiScale)));
    lastScreen_ = screen;
  }
  if (!lastInput_ || !(*lastInput_ == input)) {
    std::string line = fmt::format("input {} {} {} {} {} {} {} {} {}", Hex(input.lookDelta.x), Hex(input.lookDelta.y),
                                   Hex(input.moveStick.x), Hex(input.moveStick.y), Hex(input.lookStick.x),
                                   Hex(input.lookStick.y), input.held.size(), input.pressed.size(), input.released.size());
    for (const auto* set : {&input.held, &input.pressed, &input.released})
      for (const auto& key : *set) line += " " + Escape(key);
    Line(line);
    lastInput_ = input;
  }
  // Comes after the screen and input lines, so a reader going down the file has the state in hand
  // before the frame that uses it.
  Line("frame " + Hex(delta));
  ++frames_;
  out_.flush();
}

void JournalWriter::Hash(std::string_view hash) {
  if (!IsOpen()) return;
  Line("hash " + std::string(hash));
  out_.flush();
}

void JournalWriter::Close() {
  if (!IsOpen()) return;
  // Written past Line, since the checksum must not include its own line. The padding to 16 digits
  // is what ReadHash demands. A second Close, such as the destructor's, finds the file closed and
  // does nothing.
  out_ << fmt::format("end {} {:016x}\n", frames_, checksum_);
  out_.close();
}

void JournalWriter::Line(const std::string& line) {
  // Mix adds the newline itself, so the line passed in must not contain one.
  checksum_ = Mix(checksum_, line);
  out_ << line << '\n';
}

}  // namespace pc
