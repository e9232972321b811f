// Parser (over RapidJSON's SAX reader), document storage, writer and scalar readers.
#include "engine/json/json.h"

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace engine {

namespace detail {

// Hands out contiguous runs of T from chunks that never move, so containers can point at
// their children. A run is raw memory that the caller constructs at once; the pool destroys
// what it handed out. Chunks grow geometrically; a run larger than a chunk gets its own.
template <class T>
class JsonChunkPool {
public:
    JsonChunkPool() = default;
    JsonChunkPool(const JsonChunkPool&) = delete;
    JsonChunkPool& operator=(const JsonChunkPool&) = delete;
    ~JsonChunkPool() {
        for (Chunk& c : chunks_) {
            std::destroy_n(c.items, c.used);
            ::operator delete(static_cast<void*>(c.items), std::align_val_t{alignof(T)});
        }
    }

    T* Take(std::size_t count) {
        if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < count) {
            std::size_t size = count > nextChunk_ ? count : nextChunk_;
            if (nextChunk_ < (std::size_t{1} << 14)) nextChunk_ *= 2;
            void* memory = ::operator new(size * sizeof(T), std::align_val_t{alignof(T)});
            chunks_.push_back({static_cast<T*>(memory), 0, size});
        }
        Chunk& c = chunks_.back();
        T* run = c.items + c.used;
        c.used += count;
        return run;
    }

private:
    struct Chunk {
        T* items;
        std::size_t used;  // constructed items, from the front
        std::size_t capacity;
    };
    std::vector<Chunk> chunks_;
    std::size_t nextChunk_ = 32;
};

// Everything a parsed document points into. Owned by the root value through a shared_ptr;
// the values inside it hold plain pointers.
struct JsonStorage {
    std::unique_ptr<char[]> text;  // the input, decoded in place: strings and numbers view it
    JsonChunkPool<JsonValue> values;
    JsonChunkPool<JsonMember> members;
};

// SAX handler that builds the document bottom-up: values are pushed on one stack (with their
// member name when inside an object); closing a container moves its children into the pool.
class JsonDomBuilder {
public:
    enum class Failure { None, TooDeep, Surrogate };

    JsonDomBuilder(JsonStorage& storage, std::size_t maxDepth)
        : values_(storage.values), members_(storage.members), maxDepth_(maxDepth) {
        stack_.reserve(64);
    }

    bool Null() { return Push(JsonValue::Kind::Null); }
    bool Bool(bool b) {
        JsonValue& v = PushValue(JsonValue::Kind::Bool);
        v.boolean_ = b;
        return true;
    }
    // Numbers arrive as their text (kParseNumbersAsStringsFlag), so these never run.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
        JsonValue& v = PushValue(JsonValue::Kind::Number);
        v.data_ = str;
        v.size_ = length;
        return true;
    }
    bool String(const char* str, rapidjson::SizeType length, bool) {
        if (HasSurrogate(str, length)) return Fail(Failure::Surrogate);
        JsonValue& v = PushValue(JsonValue::Kind::String);
        v.data_ = str;
        v.size_ = length;
        return true;
    }
    bool Key(const char* str, rapidjson::SizeType length, bool) {
        if (HasSurrogate(str, length)) return Fail(Failure::Surrogate);
        pendingName_ = std::string_view(str, length);
        return true;
    }
    bool StartObject() { return Open(JsonValue::Kind::Object); }
    bool StartArray() { return Open(JsonValue::Kind::Array); }
    bool EndObject(rapidjson::SizeType count) {
        std::size_t first = stack_.size() - count;
        JsonMember* run = count ? members_.Take(count) : nullptr;
        for (std::size_t i = 0; i < count; ++i) new (run + i) JsonMember(std::move(stack_[first + i]));
        return Close(run, count);
    }
    bool EndArray(rapidjson::SizeType count) {
        std::size_t first = stack_.size() - count;
        JsonValue* run = count ? values_.Take(count) : nullptr;
        for (std::size_t i = 0; i < count; ++i) new (run + i) JsonValue(std::move(stack_[first + i].value));
        return Close(run, count);
    }

    Failure GetFailure() const { return failure_; }

    JsonValue TakeRoot(std::shared_ptr<const void> storage) {
        JsonValue root = std::move(stack_.front().value);
        root.storage_ = std::move(storage);
        return root;
    }

private:
    // A lone low surrogate escape ("\uDC00") decodes to ED B0..BF xx, which no valid UTF-8
    // holds; high surrogates without a partner are already rejected by the reader.
    static bool HasSurrogate(const char* str, std::size_t length) {
        const char* end = str + length;
        const char* p = str;
        while ((p = static_cast<const char*>(std::memchr(p, '\xED', static_cast<std::size_t>(end - p))))) {
            if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0) return true;
            ++p;
        }
        return false;
    }

    bool Fail(Failure f) {
        failure_ = f;
        return false;
    }

    JsonValue& PushValue(JsonValue::Kind kind) {
        JsonMember& m = stack_.emplace_back();
        m.name = pendingName_;
        pendingName_ = {};
        m.value.kind_ = kind;
        return m.value;
    }
    bool Push(JsonValue::Kind kind) {
        PushValue(kind);
        return true;
    }
    bool Open(JsonValue::Kind kind) {
        if (++depth_ > maxDepth_) return Fail(Failure::TooDeep);
        PushValue(kind);
        return true;
    }
    bool Close(const void* run, std::size_t count) {
        --depth_;
        stack_.resize(stack_.size() - count);
        JsonValue& container = stack_.back().value;
        container.data_ = run;
        container.size_ = static_cast<std::uint32_t>(count);
        return true;
    }

    JsonChunkPool<JsonValue>& values_;
    JsonChunkPool<JsonMember>& members_;
    std::vector<JsonMember> stack_;
    std::string_view pendingName_;
    std::size_t depth_ = 0;
    std::size_t maxDepth_;
    Failure failure_ = Failure::None;
};

}  // namespace detail

namespace {

const char* ParseErrorText(rapidjson::ParseErrorCode code) {
    switch (code) {
        case rapidjson::kParseErrorDocumentEmpty: return "the text is empty";
        case rapidjson::kParseErrorDocumentRootNotSingular: return "unexpected text after the value";
        case rapidjson::kParseErrorValueInvalid: return "invalid value";
        case rapidjson::kParseErrorObjectMissName: return "missing a member name";
        case rapidjson::kParseErrorObjectMissColon: return "missing a colon after a member name";
        case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket: return "missing a comma or '}'";
        case rapidjson::kParseErrorArrayMissCommaOrSquareBracket: return "missing a comma or ']'";
        case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex: return "invalid \\u escape";
        case rapidjson::kParseErrorStringUnicodeSurrogateInvalid: return "invalid surrogate pair";
        case rapidjson::kParseErrorStringEscapeInvalid: return "invalid escape or control character in a string";
        case rapidjson::kParseErrorStringMissQuotationMark: return "missing a closing quotation mark";
        case rapidjson::kParseErrorStringInvalidEncoding: return "invalid UTF-8";
        case rapidjson::kParseErrorNumberTooBig: return "number too big";
        case rapidjson::kParseErrorNumberMissFraction: return "missing digits after the decimal point";
        case rapidjson::kParseErrorNumberMissExponent: return "missing digits in the exponent";
        default: return "syntax error";
    }
}

JsonParseResult ParseFailure(std::size_t offset, std::string_view what) {
    JsonParseResult result;
    result.errorOffset = offset;
    result.error = "JSON error at offset " + std::to_string(offset) + ": " + std::string(what);
    return result;
}

// Length of the well-formed UTF-8 sequence at p (no overlongs, no surrogates, at most
// U+10FFFF), or 0 if the bytes there are not one.
std::size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    unsigned char c = *p;
    std::size_t n = static_cast<std::size_t>(end - p);
    auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return n >= 2 && cont(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (n < 3 || !cont(p[1]) || !cont(p[2])) return 0;
        if (c == 0xE0 && p[1] < 0xA0) return 0;   // overlong
        if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (n < 4 || !cont(p[1]) || !cont(p[2]) || !cont(p[3])) return 0;
        if (c == 0xF0 && p[1] < 0x90) return 0;   // overlong
        if (c == 0xF4 && p[1] >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

// Offset of the first byte of text that is not well-formed UTF-8, or npos. ASCII, the bulk of
// any text the game writes, is skipped eight bytes at a time.
std::size_t FindInvalidUtf8(const char* text, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + size;
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        std::size_t len = Utf8SequenceLength(p, end);
        if (!len) return static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(text));
        p += len;
    }
    return std::string_view::npos;
}

// Two-character escapes of the bytes that have one ('n' for '\n', ...), 0 for the others.
constexpr std::array<char, 128> MakeShortEscapes() {
    std::array<char, 128> t{};
    const char pairs[][2] = {{'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'},
                             {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};
    for (const auto& pair : pairs) t[static_cast<unsigned char>(pair[0])] = pair[1];
    return t;
}
constexpr std::array<char, 128> kShortEscape = MakeShortEscapes();

// The bytes of an 8-byte word that cannot be copied into a JSON string as they are (below 0x20,
// '"', '\\', or 0x80 and above), as the high bit of each such byte. The lowest flagged byte is
// always a real one (a borrow only runs upwards from it).
inline std::uint64_t SpecialBytes(std::uint64_t x) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const std::uint64_t quote = x ^ (ones * '"'), backslash = x ^ (ones * '\\');
    return ((x - ones * 0x20) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | x) & highs;
}

// Bytes copied into a JSON string as they are: 0x20..0x7F but '"' and '\\'.
constexpr std::array<bool, 256> MakePlain() {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[c] = c != '"' && c != '\\';
    return t;
}
constexpr std::array<bool, 256> kPlain = MakePlain();
inline bool IsPlain(unsigned char c) { return kPlain[c]; }

// Writes text as a JSON string in one pass, straight into the string's buffer: plain bytes eight
// at a time, the others escaped (invalid UTF-8 becomes U+FFFD). Once a window of eight holds a
// byte to escape, the rest of that window goes byte by byte: in text where escapes come every few
// bytes (JSON kept inside a string) that beats loading the window again after each one.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    // Room for every byte as a two-character escape, the two quotes and one 8-byte store past
    // the last byte. The longer escapes (\u00XX, U+FFFD), which are rare, make more room as they
    // come, so this holds throughout: room left >= 2 x bytes left + 1 + 8.
    constexpr std::size_t kSlack = 8;
    const std::size_t start = out.size();
    out.resize(start + 2 * text.size() + 2 + kSlack);
    char* base = out.data();
    char* o = base + start;
    *o++ = '"';
    // Writes the byte at p, which is not plain, and moves past it.
    auto escape = [&] {
        const unsigned char c = *p;
        if (c < 0x80 && kShortEscape[c]) {
            o[0] = '\\';
            o[1] = kShortEscape[c];
            o += 2;
            ++p;
            return;
        }
        const auto at = static_cast<std::size_t>(o - base);
        const std::size_t need = at + 6 + 2 * static_cast<std::size_t>(end - p) + 1 + kSlack;
        if (need > out.size()) {
            out.resize(need + 4 * static_cast<std::size_t>(end - p));
            base = out.data();
            o = base + at;
        }
        if (c < 0x80) {  // another control character
            const char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            std::memcpy(o, u, 6);
            o += 6;
            ++p;
        } else if (std::size_t seq = Utf8SequenceLength(p, end)) {
            std::memcpy(o, p, seq);
            o += seq;
            p += seq;
        } else {
            std::memcpy(o, "\xEF\xBF\xBD", 3);
            o += 3;
            ++p;
        }
    };
    while (end - p >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        const std::uint64_t special = SpecialBytes(x);
        std::memcpy(o, &x, 8);  // bytes past the plain ones are overwritten below
        if (!special) {
            o += 8;
            p += 8;
            continue;
        }
        const auto plain = static_cast<std::size_t>(__builtin_ctzll(special) / 8);
        const unsigned char* windowEnd = p + 8;
        o += plain;
        p += plain;
        escape();
        while (p < windowEnd) {
            if (IsPlain(*p)) *o++ = static_cast<char>(*p++);
            else escape();
        }
    }
    while (p < end) {
        if (IsPlain(*p)) *o++ = static_cast<char>(*p++);
        else escape();
    }
    *o++ = '"';
    out.resize(static_cast<std::size_t>(o - base));
}

// Non-finite values have no JSON number form; they are written as these strings.
const char* NonFiniteText(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

bool NonFiniteFromText(std::string_view text, double& out) {
    if (text == "NaN") {
        out = std::numeric_limits<double>::quiet_NaN();
    } else if (text == "Infinity") {
        out = std::numeric_limits<double>::infinity();
    } else if (text == "-Infinity") {
        out = -std::numeric_limits<double>::infinity();
    } else {
        return false;
    }
    return true;
}

// True when a valid JSON number's text is below 1 in magnitude (and not zero): used to tell an
// underflow, which rounds to zero, from an overflow, which is an error.
bool IsBelowOne(std::string_view t) {
    std::size_t i = (!t.empty() && t.front() == '-') ? 1 : 0;
    long magnitude = 0;  // decimal exponent of the leading digit
    bool seen = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        if (t[i] != '0') seen = true;
        if (seen) ++magnitude;
    }
    if (seen) {
        --magnitude;
    } else if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && t[i] == '0'; ++i) --magnitude;
        --magnitude;
    }
    std::size_t e = t.find_first_of("eE");
    if (e != std::string_view::npos) {
        long exponent = 0;
        std::size_t j = e + 1;
        bool negative = j < t.size() && t[j] == '-';
        if (j < t.size() && (t[j] == '-' || t[j] == '+')) ++j;
        for (; j < t.size(); ++j)
            if (exponent < 1000000) exponent = exponent * 10 + (t[j] - '0');
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude < 0;
}

// True when a JSON number's text has a fraction or an exponent.
bool HasFractionOrExponent(std::string_view text) {
    return text.find_first_of(".eE") != std::string_view::npos;
}

}  // namespace

// ---- Parse ----------------------------------------------------------------------------------

JsonParseResult Json::Parse(std::string_view text, std::size_t maxDepth) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        return ParseFailure(0, "the text is too long");

    // UTF-8 is checked over the whole text before parsing, which is several times faster than
    // the reader's own per-character check; bytes outside strings are never valid JSON anyway.
    if (std::size_t bad = FindInvalidUtf8(text.data(), text.size()); bad != std::string_view::npos)
        return ParseFailure(bad, "invalid UTF-8");

    auto storage = std::make_shared<detail::JsonStorage>();
    // The text is copied once and decoded in place: strings and number texts in the document
    // are views into this buffer.
    storage->text.reset(new char[text.size() + 1]);
    if (!text.empty()) std::memcpy(storage->text.get(), text.data(), text.size());
    storage->text[text.size()] = '\0';

    detail::JsonDomBuilder builder(*storage, maxDepth);
    rapidjson::InsituStringStream stream(storage->text.get());
    rapidjson::Reader reader;
    // Iterative: the reader keeps its own heap stack, so nesting cannot exhaust the call stack.
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                                rapidjson::kParseNumbersAsStringsFlag;
    rapidjson::ParseResult parsed = reader.Parse<kFlags>(stream, builder);
    if (parsed.IsError()) {
        switch (builder.GetFailure()) {
            case detail::JsonDomBuilder::Failure::TooDeep:
                return ParseFailure(parsed.Offset(),
                                    "nesting deeper than " + std::to_string(maxDepth) + " levels");
            case detail::JsonDomBuilder::Failure::Surrogate:
                return ParseFailure(parsed.Offset(), "lone surrogate in a string");
            case detail::JsonDomBuilder::Failure::None: break;
        }
        return ParseFailure(parsed.Offset(), ParseErrorText(parsed.Code()));
    }
    // The reader stops at a NUL byte as if the text ended there; anything after it is content
    // the reader never saw.
    if (stream.Tell() != text.size()) return ParseFailure(stream.Tell(), "unexpected NUL character");

    JsonParseResult result;
    result.value = builder.TakeRoot(std::shared_ptr<const void>(storage, storage.get()));
    return result;
}

bool Json::IsBlank(std::string_view text) noexcept {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

// ---- Writer ---------------------------------------------------------------------------------

void JsonWriter::Key(std::string_view name) {
    Separate();
    AppendEscaped(*out_, name);
    out_->push_back(':');
    needComma_ = false;
}

void JsonWriter::String(std::string_view text) {
    Separate();
    AppendEscaped(*out_, text);
    needComma_ = true;
}

namespace {
// The shortest text that reads back to the same value of the same type (a float as a float, so
// 0.1f writes 0.1), as std::to_chars gives it.
template <class T>
void AppendNumber(std::string& out, T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}
}  // namespace

void JsonWriter::Int(std::int64_t v) {
    Separate();
    AppendNumber(*out_, v);
    needComma_ = true;
}

void JsonWriter::UInt(std::uint64_t v) {
    Separate();
    AppendNumber(*out_, v);
    needComma_ = true;
}

void JsonWriter::Float(float v) {
    if (!std::isfinite(v)) return String(NonFiniteText(v));
    Separate();
    AppendNumber(*out_, v);
    needComma_ = true;
}

void JsonWriter::Double(double v) {
    if (!std::isfinite(v)) return String(NonFiniteText(v));
    Separate();
    AppendNumber(*out_, v);
    needComma_ = true;
}

void JsonWriter::Value(const JsonValue& value) {
    // Walks with an explicit stack: a document may nest as deep as its parse allowed.
    struct Level {
        const JsonValue* container;
        std::size_t next;
    };
    std::vector<Level> levels;
    const JsonValue* current = &value;
    for (;;) {
        if (current) {
            switch (current->GetKind()) {
                case JsonValue::Kind::Null: Null(); break;
                case JsonValue::Kind::Bool: Bool(current->AsBool()); break;
                case JsonValue::Kind::Number: {
                    Separate();
                    std::string_view n = current->NumberText();
                    out_->append(n.data(), n.size());
                    needComma_ = true;
                    break;
                }
                case JsonValue::Kind::String: String(current->AsString()); break;
                case JsonValue::Kind::Array:
                    StartArray();
                    levels.push_back({current, 0});
                    break;
                case JsonValue::Kind::Object:
                    StartObject();
                    levels.push_back({current, 0});
                    break;
            }
        }
        if (levels.empty()) return;
        Level& top = levels.back();
        if (top.next == top.container->Size()) {
            if (top.container->IsArray())
                EndArray();
            else
                EndObject();
            levels.pop_back();
            current = nullptr;
            if (levels.empty()) return;
            continue;
        }
        if (top.container->IsArray()) {
            current = &top.container->Items()[top.next++];
        } else {
            const JsonMember& m = top.container->Members()[top.next++];
            Key(m.name);
            current = &m.value;
        }
    }
}

// ---- Record reading -------------------------------------------------------------------------

namespace detail {

void JsonReadFailure::Prepend(std::string_view segment) {
    if (path.empty())
        path.assign(segment);
    else if (path.front() == '[')
        path.insert(0, segment);
    else
        path.insert(0, std::string(segment) + ".");
}

void JsonReadFailure::PrependIndex(std::size_t index) {
    Prepend("[" + std::to_string(index) + "]");
}

std::string JsonReadFailure::Text() const {
    return path.empty() ? message : path + ": " + message;
}

const char* JsonReadBool(const JsonValue& v, bool& out) {
    if (!v.IsBool()) return "expected true or false";
    out = v.AsBool();
    return nullptr;
}

// Integers must be written as integers: 1.5, 1.0 and 1e3 are refused rather than rounded,
// so a damaged or hand-edited file shows up instead of silently changing a count.
const char* JsonReadSigned(const JsonValue& v, std::int64_t min, std::int64_t max,
                           std::int64_t& out) {
    if (!v.IsNumber()) return "expected a number";
    std::string_view t = v.NumberText();
    if (HasFractionOrExponent(t)) return "expected an integer";
    std::int64_t x = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), x);
    if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc() && (x < min || x > max)))
        return "integer out of range";
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return "expected an integer";
    out = x;
    return nullptr;
}

const char* JsonReadUnsigned(const JsonValue& v, std::uint64_t max, std::uint64_t& out) {
    if (!v.IsNumber()) return "expected a number";
    std::string_view t = v.NumberText();
    if (HasFractionOrExponent(t)) return "expected an integer";
    if (t == "-0") {
        out = 0;
        return nullptr;
    }
    if (!t.empty() && t.front() == '-') return "integer out of range";
    std::uint64_t x = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), x);
    if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc() && x > max))
        return "integer out of range";
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return "expected an integer";
    out = x;
    return nullptr;
}

const char* JsonReadFloat(const JsonValue& v, float& out) {
    if (v.IsString()) {
        double special;
        if (!NonFiniteFromText(v.AsString(), special)) return "expected a number";
        out = static_cast<float>(special);
        return nullptr;
    }
    if (!v.IsNumber()) return "expected a number";
    std::string_view t = v.NumberText();
    float x = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), x);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a float rounds to zero or the nearest subnormal (keeping the sign);
        // too large is an error.
        if (!IsBelowOne(t)) return "number out of range for a float";
        double d = 0;
        auto rd = std::from_chars(t.data(), t.data() + t.size(), d);
        out = rd.ec == std::errc() ? static_cast<float>(d) : (t.front() == '-' ? -0.0f : 0.0f);
        return nullptr;
    }
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return "expected a number";
    out = x;
    return nullptr;
}

const char* JsonReadDouble(const JsonValue& v, double& out) {
    if (v.IsString()) {
        if (!NonFiniteFromText(v.AsString(), out)) return "expected a number";
        return nullptr;
    }
    if (!v.IsNumber()) return "expected a number";
    std::string_view t = v.NumberText();
    double x = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), x);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow rounds to zero (keeping the sign); overflow is an error.
        if (!IsBelowOne(t)) return "number out of range for a double";
        out = t.front() == '-' ? -0.0 : 0.0;
        return nullptr;
    }
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return "expected a number";
    out = x;
    return nullptr;
}

const char* JsonReadString(const JsonValue& v, std::string& out) {
    if (!v.IsString()) return "expected a string";
    out.assign(v.AsString());
    return nullptr;
}

}  // namespace detail

}  // namespace engine
