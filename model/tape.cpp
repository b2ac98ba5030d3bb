// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace talvo {

namespace {

// Turns a recorded flight into line-based text and back. Writing appends the parts to one string
// in a fixed order, and reading walks the same order with a TapeReader that checks keys, field
// counts, ranges and the order of the presses as it goes. The two name tables serve both
// directions. Reading ends with either a complete tape or a message naming the line where it
// stopped.
struct KeyName
{
    int32_t code;
    std::string_view name;
};
constexpr std::array<KeyName, 5> kKeyNames = {{{kRecordedLeft, "left"},
                                               {kRecordedUp, "up"},
                                               {kRecordedRight, "right"},
                                               {kRecordedDown, "down"},
                                               {kRecordedEscape, "escape"}}};

struct OutcomeName
{
    TapeOutcome outcome;
    std::string_view name;
};
// An ending added to TapeOutcome needs an entry here: without one it is written as \"?\", which
// readEnd refuses.
constexpr std::array<OutcomeName, 5> kOutcomeNames = {{{TapeOutcome::Won, "won"},
                                                       {TapeOutcome::Lost, "lost"},
                                                       {TapeOutcome::Completed, "completed"},
                                                       {TapeOutcome::Quit, "quit"},
                                                       {TapeOutcome::Unfinished, "unfinished"}}};

// The keys of a tape in the order they come; the presses' lines share one key.
constexpr std::array<std::string_view, 11> kKeysInOrder = {
    "level-set-sha256", "level", "sensor-grade", "fuel-grade", "shield-grade", "seed", "row",
    "presses",          "press", "end",          kTapeMagic};

// The longest line, a row's, has 25 fields (its key, its number and 23 tiles). A line a little
// longer is still split, to say how many tiles it has; the splitting stops at a hostile one.
constexpr size_t kMostFields = 32;
// Four bits to a digit, so 16 digits hold the full 64-bit value that hex takes.
constexpr int32_t kChecksumDigits = 16;
constexpr size_t kSha256Digits = 64;
constexpr char kHexDigits[] = "0123456789abcdef";

// Fills the digits from the right, four bits at a time, so short values keep their leading zeros:
// hex(26, 2) stores 'a', then '1', giving \"1a\". Bits beyond the asked digits are dropped.
std::string hex(uint64_t value, int32_t digits)
{
    std::string text(size_t(digits), '0');
    for (int32_t i = digits - 1; i >= 0; --i, value >>= 4)
        text[size_t(i)] = kHexDigits[value & 15];
    return text;
}

// Writes across the rows although the map is stored down the columns, so neighbouring tiles on a
// line lie 19 cells apart: row 2, column 1 is cell 21.
void writeRows(std::string &out, const TileMap &map)
{
    for (int32_t row = 0; row < kRows; ++row) {
        out += "row " + std::to_string(row);
        for (int32_t column = 0; column < kColumns; ++column)
            out += " " + hex(map[size_t(mapIndex(column, row))], 2);
        out += "\n";
    }
}

void writePresses(std::string &out, const std::vector<KeyPress> &presses)
{
    // The count line comes before the presses but is known only after the loop, so the lines are
    // gathered apart. A press whose key has no name is neither written nor counted, which keeps
    // the count equal to the lines that follow, as readPresses requires.
    std::string lines;
    int32_t count = 0;
    for (const KeyPress &press : presses) {
        if (const auto name = tapeKeyName(press.keyCode)) {
            lines += "press " + std::to_string(press.tick) + " " + std::string(*name) + "\n";
            ++count;
        }
    }
    out += "presses " + std::to_string(count) + "\n" + lines;
}

// A piece of an input line for a message: printable ASCII as it is, anything else as \xNN, and
// cut after a few dozen characters, whatever a hostile file holds.
std::string quoted(std::string_view text)
{
    // Limits the input characters, not the output: an unprintable one counts once but takes four
    // characters, a tab becoming \\x09.
    constexpr size_t kShown = 40;
    std::string out = "'";
    for (const char c : text.substr(0, kShown)) {
        if (c >= ' ' && c <= '~')
            out += c;
        else
            out += "\\x" + hex(uint8_t(c), 2);
    }
    return out + (text.size() > kShown ? "...'" : "'");
}

// True for an empty text as well, so callers check the length too.
bool isLowerHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Reads a tape line by line. Each step reads one part of the format; the first failure keeps
// its message and every later step does nothing.
class TapeReader
{
public:
    // Keeps a view, not a copy: the text must outlive the reader.
    explicit TapeReader(std::string_view text) : m_text(text) {}

    TapeReading read()
    {
        TapeReading reading;
        Tape &tape = reading.tape;
        // The chain is the order of the format, and && stops it at the first step that fails. The
        // seed's bounds are spelled as 64-bit values because readNumber deduces a single type from
        // the value and both bounds.
        if (readHeader() && readLevelSet(tape) && readRecord(tape) &&
            readNumber("seed", tape.seed, uint64_t(0), UINT64_MAX) && readMap(tape.map) &&
            readPresses(tape.presses) && readEnd(tape))
            expectNoMore();
        reading.error = m_error;
        // Drops whatever was filled in before the failure, so a caller never gets half a tape
        // along with an error.
        if (!m_error.empty())
            reading.tape = Tape{};
        return reading;
    }

private:
    // Always returns false, so a step can record its reason and give up in one statement. The
    // message uses m_line as it stands, so a step that fails on a line it has only peeked at must
    // advance m_line first.
    bool fail(const std::string &reason)
    {
        m_error = "line " + std::to_string(m_line) + ": " + reason;
        return false;
    }

    // The next line split at its spaces, or false at the end of the text or at a line that is
    // not a line of the format.
    bool nextLine()
    {
        // Advanced before any check, so a tape cut short is reported at the line that should have
        // come next.
        ++m_line;
        m_fields.clear();
        if (m_pos >= m_text.size())
            return fail("the tape ends here, cut short");
        const size_t end = m_text.find('\n', m_pos);
        // The last line needs its line feed too. Without this rule a number cut off in the middle
        // could pass for a shorter one.
        if (end == std::string_view::npos)
            return fail("no line feed at the end of the line: the tape is cut short");
        const std::string_view line = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        if (line.find('\r') != std::string_view::npos)
            return fail("a carriage return: a tape's lines end with a line feed alone");
        // Splits at single spaces: \"row 0 2a\" gives three fields. A leading, trailing or doubled
        // space produces an empty field and fails, so after success there is at least one field
        // and none is empty.
        for (size_t start = 0;;) {
            const size_t space = line.find(' ', start);
            // Tested before the push, so 32 fields pass and the 33rd is refused.
            if (m_fields.size() == kMostFields)
                return fail("more fields than any line of a tape has");
            // For the last field, space is npos and the length is huge; substr cuts it at the end
            // of the line.
            m_fields.push_back(line.substr(start, space - start));
            if (m_fields.back().empty())
                return fail(line.empty() ? "a blank line" : "a field is empty (two spaces?)");
            if (space == std::string_view::npos)
                return true;
            start = space + 1;
        }
    }

    // The first field of the next line, without reading it.
    std::string_view peekKey() const
    {
        // At the end of the text the key is empty and matches nothing, so the caller goes on to
        // nextLine, which reports the cut.
        const std::string_view rest = m_text.substr(std::min(m_pos, m_text.size()));
        return rest.substr(0, rest.find_first_of(" \n"));
    }

    // The next line, which must be the line of `key`.
    bool expectKey(std::string_view key)
    {
        if (!nextLine())
            return false;
        const std::string_view found = m_fields[0];
        if (found == key)
            return true;
        // Tells a misspelt key from a known one in the wrong place, such as \"seed\" where
        // \"fuel-grade\" should be. Past this check the found key is one of the table's, so it
        // goes into the message without quoted().
        if (std::find(kKeysInOrder.begin(), kKeysInOrder.end(), found) == kKeysInOrder.end())
            return fail("unknown key " + quoted(found));
        return fail("'" + std::string(key) + "' missing, or '" + std::string(found) +
                    "' out of place");
    }

    // The key is a field too, hence one more than the values. Running this before the fields are
    // used keeps the later indexing in range.
    bool needValues(size_t values)
    {
        if (m_fields.size() == values + 1)
            return true;
        return fail("'" + std::string(m_fields[0]) + "' takes " + std::to_string(values) +
                    " field" + (values == 1 ? "" : "s") + ", not " +
                    std::to_string(m_fields.size() - 1));
    }

    bool expect(std::string_view key, size_t values)
    {
        return expectKey(key) && needValues(values);
    }

    // Parses a decimal field and checks it against both bounds, inclusive. The value is stored
    // only on success.
    template <typename Number>
    bool parseField(size_t field, std::string_view what, Number &value, Number low, Number high)
    {
        const std::string_view text = m_fields[field];
        Number parsed{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole field must be consumed: \"12x\" stops at the x and fails. A number too large
        // for the type sets ec, and a leading plus sign is not accepted by from_chars.
        if (ec != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
            return fail(std::string(what) + " must be a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high) + ", not " + quoted(text));
        value = parsed;
        return true;
    }

    template <typename Number>
    bool readNumber(std::string_view key, Number &value, Number low, Number high)
    {
        return expect(key, 1) && parseField(1, key, value, low, high);
    }

    bool readHeader()
    {
        // Handled apart from nextLine, whose message would call an empty file a tape cut short.
        if (m_text.empty()) {
            ++m_line;
            return fail("the file is empty, not a tape");
        }
        if (!nextLine())
            return false;
        if (m_fields[0] != kTapeMagic)
            return fail("not a tape: it begins with " + quoted(m_fields[0]) + ", not '" +
                        std::string(kTapeMagic) + "'");
        // Compared as text, so a version padded with a leading zero does not match.
        if (m_fields.size() != 2 || m_fields[1] != std::to_string(kTapeVersion))
            return fail("tape version " + quoted(m_fields.size() > 1 ? m_fields[1] : "") +
                        ": this program reads version " + std::to_string(kTapeVersion));
        return true;
    }

    // The optional hash: the line after the header either holds it or is the level's.
    bool readLevelSet(Tape &tape)
    {
        // Only peeks, so that without a hash the line is still there for readRecord.
        if (peekKey() != "level-set-sha256")
            return true;
        if (!expect("level-set-sha256", 1))
            return false;
        const std::string_view hash = m_fields[1];
        if (hash.size() != kSha256Digits || !isLowerHex(hash))
            return fail("level-set-sha256 must be 64 lowercase hex digits, not " + quoted(hash));
        tape.levelSetSha256 = hash;
        return true;
    }

    bool readRecord(Tape &tape)
    {
        // The sensor grade runs up from its start to its limit, while the supply grades run down,
        // a lower grade giving more supply. That is why the limit is the lower bound for fuel and
        // shield.
        return readNumber("level", tape.level, 0, kLastLevel) &&
               readNumber("sensor-grade", tape.grades.sensor, kSensorGradeStart,
                          kSensorGradeLimit) &&
               readNumber("fuel-grade", tape.grades.fuel, kSupplyGradeLimit, kSupplyGradeStart) &&
               readNumber("shield-grade", tape.grades.shield, kSupplyGradeLimit, kSupplyGradeStart);
    }

    bool readMap(TileMap &map)
    {
        for (int32_t row = 0; row < kRows; ++row) {
            if (!readRow(row, map))
                return false;
        }
        return true;
    }

    // Takes the rows strictly in order, each with its own number, so a missing, repeated or
    // swapped row is noticed at once instead of shifting the map.
    bool readRow(int32_t row, TileMap &map)
    {
        if (!expectKey("row"))
            return false;
        if (m_fields.size() < 2 || m_fields[1] != std::to_string(row))
            return fail("row " + std::to_string(row) + " expected, not " +
                        quoted(m_fields.size() < 2 ? "" : m_fields[1]));
        // A full row has 25 fields: the key, the number and 23 tiles. The check above guarantees
        // at least two, so the subtraction in the message cannot wrap around.
        if (m_fields.size() != size_t(2 + kColumns))
            return fail("row " + std::to_string(row) + " has " +
                        std::to_string(m_fields.size() - 2) + " tiles, not " +
                        std::to_string(kColumns));
        for (int32_t column = 0; column < kColumns; ++column) {
            if (!readTile(column, row, map[size_t(mapIndex(column, row))]))
                return false;
        }
        return true;
    }

    bool readTile(int32_t column, int32_t row, uint8_t &code)
    {
        const std::string_view text = m_fields[size_t(2 + column)];
        if (text.size() != 2 || !isLowerHex(text))
            return fail("the tile in column " + std::to_string(column) + " of row " +
                        std::to_string(row) + " must be two lowercase hex digits, not " +
                        quoted(text));
        // The result needs no check: two hex digits are certain here, and the largest, ff, is 255
        // and fits a byte. \"2a\" is stored as 42.
        std::from_chars(text.data(), text.data() + 2, code, 16);
        return true;
    }

    bool readPresses(std::vector<KeyPress> &presses)
    {
        int32_t count = 0;
        if (!readNumber("presses", count, 0, kTapeMostPresses))
            return false;
        // No room is made for the count: a tape that claims many presses and holds few costs
        // only the lines it has.
        for (int32_t i = 0; i < count; ++i) {
            // Peeks so that too few presses are reported as a wrong count rather than a misplaced
            // key. At the end of the text it steps aside, and readPress reports the cut.
            if (m_pos < m_text.size() && peekKey() != "press") {
                ++m_line;
                return fail(std::to_string(count) + " presses announced, " + std::to_string(i) +
                            " found");
            }
            KeyPress press;
            if (!readPress(press))
                return false;
            // Equal ticks are fine. An earlier tick is not, because flyFlight stops at the first
            // press still in the future and would play the ones behind it late.
            if (!presses.empty() && press.tick < presses.back().tick)
                return fail("a press at tick " + std::to_string(press.tick) +
                            " after one at tick " + std::to_string(presses.back().tick) +
                            ": presses go in the order of their ticks");
            presses.push_back(press);
        }
        return true;
    }

    bool readPress(KeyPress &press)
    {
        if (!expect("press", 2) ||
            !parseField(1, "a press's tick", press.tick, 0, kTapeLongestFlight))
            return false;
        const std::string_view name = m_fields[2];
        // Looks the word up and keeps its key code, the reverse of tapeKeyName, so a tape read
        // back holds the codes flyFlight expects.
        const auto key = std::find_if(kKeyNames.begin(), kKeyNames.end(),
                                      [&](const KeyName &k) { return k.name == name; });
        if (key == kKeyNames.end())
            return fail("unknown key " + quoted(name) + ": left, up, right, down or escape");
        press.keyCode = key->code;
        return true;
    }

    bool readEnd(Tape &tape)
    {
        // Another press here means the announced count was too low; the message says so instead of
        // complaining about a missing end.
        if (peekKey() == "press") {
            ++m_line;
            return fail("more presses than the " + std::to_string(tape.presses.size()) +
                        " announced");
        }
        if (!expect("end", 3))
            return false;
        const std::string_view name = m_fields[1];
        const auto outcome = std::find_if(kOutcomeNames.begin(), kOutcomeNames.end(),
                                          [&](const OutcomeName &o) { return o.name == name; });
        if (outcome == kOutcomeNames.end())
            return fail("unknown ending " + quoted(name) +
                        ": won, lost, completed, quit or unfinished");
        tape.ending.outcome = outcome->outcome;
        if (!parseField(2, "the end's tick", tape.ending.ticks, 0, kTapeLongestFlight))
            return false;
        // The presses are sorted, so the last one speaks for all. An equal tick is allowed: an
        // Escape handled before tick 120 ends the flight with 120 ticks run.
        if (!tape.presses.empty() && tape.presses.back().tick > tape.ending.ticks)
            return fail("the flight ends at tick " + std::to_string(tape.ending.ticks) +
                        ", before its last press at tick " +
                        std::to_string(tape.presses.back().tick));
        const std::string_view checksum = m_fields[3];
        if (checksum.size() != size_t(kChecksumDigits) || !isLowerHex(checksum))
            return fail("the checksum must be 16 lowercase hex digits, not " + quoted(checksum));
        // Length and digits are already checked, so the conversion cannot stop early.
        std::from_chars(checksum.data(), checksum.data() + checksum.size(), tape.ending.checksum,
                        16);
        return true;
    }

    bool expectNoMore()
    {
        // Even a blank line after the end is refused.
        if (m_pos < m_text.size()) {
            ++m_line;
            return fail("more after the end");
        }
        return true;
    }

    std::string_view m_text;
    // Offset of the first character not yet read; it sits at the start of a line between steps.
    size_t m_pos = 0;
    // Counts from 1 once reading starts, and names the line in messages.
    int32_t m_line = 0;
    // Views into m_text, replaced by each nextLine, so a field must be used before the next line
    // is read.
    std::vector<std::string_view> m_fields;
    // Empty as long as nothing has failed; read() takes that as success.
    std::string m_error;
};

} // namespace

// Gives nothing for a code outside the table, and writePresses uses that to leave such presses
// out.
std::optional<std::string_view> tapeKeyName(int32_t code)
{
    for (const KeyName &key : kKeyNames) {
        if (key.code == code)
            return key.name;
    }
    return std::nullopt;
}

std::string_view tapeOutcomeName(TapeOutcome outcome)
{
    for (const OutcomeName &o : kOutcomeNames) {
        if (o.outcome == outcome)
            return o.name;
    }
    return "?";
}

std::string describeEnding(const TapeEnding &ending)
{
    return std::string(tapeOutcomeName(ending.outcome)) + " at tick " +
           std::to_string(ending.ticks) + " (checksum " + hex(ending.checksum, kChecksumDigits) +
           ")";
}

std::string writeTape(const Tape &tape)
{
    // The parts must follow the order of TapeReader::read, since the reader accepts no other.
    std::string out = std::string(kTapeMagic) + " " + std::to_string(kTapeVersion) + "\n";
    // The hash line is left out altogether when there is none, as the reader would refuse the key
    // without its 64 digits.
    if (!tape.levelSetSha256.empty())
        out += "level-set-sha256 " + tape.levelSetSha256 + "\n";
    out += "level " + std::to_string(tape.level) + "\n";
    out += "sensor-grade " + std::to_string(tape.grades.sensor) + "\n";
    out += "fuel-grade " + std::to_string(tape.grades.fuel) + "\n";
    out += "shield-grade " + std::to_string(tape.grades.shield) + "\n";
    out += "seed " + std::to_string(tape.seed) + "\n";
    writeRows(out, tape.map);
    writePresses(out, tape.presses);
    out += "end " + std::string(tapeOutcomeName(tape.ending.outcome)) + " " +
           std::to_string(tape.ending.ticks) + " " + hex(tape.ending.checksum, kChecksumDigits) +
           "\n";
    return out;
}

TapeReading readTape(std::string_view text)
{
    // The reader lives only for this call.
    return TapeReader(text).read();
}

} // namespace talvo
