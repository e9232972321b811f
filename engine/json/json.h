#pragma once
// JSON for the engine: a read-only document model (JsonValue), a strict parser (Json::Parse),
// a compact writer (JsonWriter) and the record serializer (Json::Write / Json::Read /
// Json::ReadInto) driven by each type's `Fields` list:
//
//     template <class F> void Fields(F&& f) { f("r", r); f("g", g); ... }
//
// Supported field types: bool, every integer type, enums (written as their integer), float,
// double, std::string, std::vector<T>, std::array<T, N>, and nested records (anything with
// Fields). Other types plug in by specialising JsonField<T> (see below).
//
// Records are written compact, members in declared order; numbers in their shortest form that
// reads back bit-exact. JSON has no NaN or infinity, so non-finite floats are written as the
// strings "NaN", "Infinity" and "-Infinity" and read back from them.

#include <array>
#include <atomic>
#include <cstddef>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct JsonMember;

namespace detail {
class JsonDomBuilder;
}

// One value of a parsed document. Values inside a document point into storage owned by the
// root value returned from Json::Parse: keep the root (or a copy of it, copies share the
// storage) alive while using values found inside it. A default-constructed value is null.
class JsonValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;

    Kind GetKind() const noexcept { return kind_; }
    bool IsNull() const noexcept { return kind_ == Kind::Null; }
    bool IsBool() const noexcept { return kind_ == Kind::Bool; }
    bool IsNumber() const noexcept { return kind_ == Kind::Number; }
    bool IsString() const noexcept { return kind_ == Kind::String; }
    bool IsArray() const noexcept { return kind_ == Kind::Array; }
    bool IsObject() const noexcept { return kind_ == Kind::Object; }

    // false unless this is `true`.
    bool AsBool() const noexcept { return kind_ == Kind::Bool && boolean_; }
    // The number exactly as written in the text ("-1.50e3"); empty unless a number. Read it
    // with std::from_chars into the type wanted, so integers and floats are read exactly.
    std::string_view NumberText() const noexcept {
        return kind_ == Kind::Number ? std::string_view(static_cast<const char*>(data_), size_)
                                     : std::string_view();
    }
    // The decoded text (escapes resolved, may hold '\0'); empty unless a string.
    std::string_view AsString() const noexcept {
        return kind_ == Kind::String ? std::string_view(static_cast<const char*>(data_), size_)
                                     : std::string_view();
    }
    // Elements of an array; empty unless an array.
    std::span<const JsonValue> Items() const noexcept;
    // Members of an object in document order, duplicates included; empty unless an object.
    std::span<const JsonMember> Members() const noexcept;
    // The FIRST member with this name (a later duplicate is ignored), or nullptr.
    const JsonValue* Find(std::string_view name) const noexcept;
    // Number of items or members; 0 for scalars.
    std::size_t Size() const noexcept {
        return kind_ == Kind::Array || kind_ == Kind::Object ? size_ : 0;
    }

private:
    friend class detail::JsonDomBuilder;
    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    std::uint32_t size_ = 0;            // characters, items or members
    const void* data_ = nullptr;        // chars, JsonValue[] or JsonMember[]
    std::shared_ptr<const void> storage_;  // set on a document's root only
};

struct JsonMember {
    std::string_view name;
    JsonValue value;
};

inline std::span<const JsonValue> JsonValue::Items() const noexcept {
    if (kind_ != Kind::Array) return {};
    return {static_cast<const JsonValue*>(data_), size_};
}

inline std::span<const JsonMember> JsonValue::Members() const noexcept {
    if (kind_ != Kind::Object) return {};
    return {static_cast<const JsonMember*>(data_), size_};
}

inline const JsonValue* JsonValue::Find(std::string_view name) const noexcept {
    for (const JsonMember& m : Members())
        if (m.name == name) return &m.value;
    return nullptr;
}

struct JsonParseResult {
    JsonValue value;         // null when parsing failed
    std::string error;       // "" on success, else "JSON error at offset 12: ..."
    std::size_t errorOffset = 0;  // byte offset of the error in the text
    bool ok() const { return error.empty(); }
};

template <class T>
struct JsonReadResult {
    std::optional<T> record;  // empty on error, and for an empty text
    std::string error;        // "" on success, else what went wrong and where
    bool ok() const { return error.empty(); }
};

// Appends compact JSON to a string. Commas are placed automatically: inside an object call
// Key() before each value. Float/Double write the shortest text that reads back bit-exact
// (a float as a float, so 0.1f writes 0.1); -0 keeps its sign; NaN and infinities are written
// as the strings "NaN", "Infinity", "-Infinity". String() escapes quote, backslash and control
// characters and replaces invalid UTF-8 bytes with U+FFFD, so the output is always valid JSON.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) noexcept : out_(&out) {}

    void Key(std::string_view name);
    void String(std::string_view text);
    void Int(std::int64_t v);
    void UInt(std::uint64_t v);
    void Float(float v);
    void Double(double v);
    void Bool(bool v) {
        Separate();
        out_->append(v ? "true" : "false", v ? 4 : 5);
        needComma_ = true;
    }
    void Null() {
        Separate();
        out_->append("null", 4);
        needComma_ = true;
    }
    void StartObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void StartArray() { Open('['); }
    void EndArray() { Close(']'); }
    // Writes a parsed value back out (numbers keep their original text).
    void Value(const JsonValue& value);

    std::string& Out() noexcept { return *out_; }

private:
    void Separate() {
        if (needComma_) out_->push_back(',');
    }
    void Open(char c) {
        Separate();
        out_->push_back(c);
        needComma_ = false;
    }
    void Close(char c) {
        out_->push_back(c);
        needComma_ = true;
    }

    std::string* out_;
    bool needComma_ = false;  // a value was written at this level: the next one needs a comma
};

// Passed through a read to the JsonField specialisations; derive from it to carry resolvers
// (object references, asset handles) to them.
struct JsonReadContext {
    virtual ~JsonReadContext() = default;
};

// Extension point for field types the serializer does not know. Specialise:
//
//     template <> struct engine::JsonField<MyType> {
//         static void Write(engine::JsonWriter& w, const MyType& v);
//         // "" on success, else the error message ("expected a reference")
//         static std::string Read(const engine::JsonValue& v, MyType& out,
//                                 engine::JsonReadContext* context);
//     };
//
// A specialisation takes precedence over the built-in handling of the type.
template <class T>
struct JsonField {};

namespace detail {

template <class T>
concept JsonHasFields = requires(T& t) { t.Fields([](const char*, auto&) {}); };

template <class T>
concept JsonHasFieldHook = requires(JsonWriter& w, const T& cv, const JsonValue& jv, T& v,
                                    JsonReadContext* c) {
    JsonField<T>::Write(w, cv);
    { JsonField<T>::Read(jv, v, c) } -> std::convertible_to<std::string>;
};

template <class T>
struct JsonIsVector : std::false_type {};
template <class T, class A>
struct JsonIsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct JsonIsArray : std::false_type {};
template <class T, std::size_t N>
struct JsonIsArray<std::array<T, N>> : std::true_type {};

// Scalar readers (engine/json/json.cpp). Each returns nullptr on success or a static message.
const char* JsonReadBool(const JsonValue& v, bool& out);
const char* JsonReadSigned(const JsonValue& v, std::int64_t min, std::int64_t max,
                           std::int64_t& out);
const char* JsonReadUnsigned(const JsonValue& v, std::uint64_t max, std::uint64_t& out);
const char* JsonReadFloat(const JsonValue& v, float& out);
const char* JsonReadDouble(const JsonValue& v, double& out);
const char* JsonReadString(const JsonValue& v, std::string& out);

// Where a read failed: path is built while unwinding ("wheels[2].rim.r").
struct JsonReadFailure {
    std::string path;
    std::string message;
    void Prepend(std::string_view segment);  // "name" or "[3]"
    void PrependIndex(std::size_t index);
    std::string Text() const;  // "path: message", or the message alone at the top
};

template <class T>
void JsonWriteValue(JsonWriter& w, const T& v);

template <class T>
bool JsonReadValue(const JsonValue& jv, T& v, JsonReadContext* context, JsonReadFailure& fail);

template <class T>
void JsonWriteRecord(JsonWriter& w, const T& record) {
    w.StartObject();
    // Fields is a non-const member by design (the same list is used to fill records); writing
    // only reads the fields.
    const_cast<T&>(record).Fields([&w](const char* name, const auto& field) {
        w.Key(name);
        JsonWriteValue(w, field);
    });
    w.EndObject();
}

template <class T>
void JsonWriteValue(JsonWriter& w, const T& v) {
    if constexpr (JsonHasFieldHook<T>) {
        JsonField<T>::Write(w, v);
    } else if constexpr (std::is_same_v<T, bool>) {
        w.Bool(v);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if constexpr (std::is_signed_v<U>)
            w.Int(static_cast<std::int64_t>(v));
        else
            w.UInt(static_cast<std::uint64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>)
            w.Int(static_cast<std::int64_t>(v));
        else
            w.UInt(static_cast<std::uint64_t>(v));
    } else if constexpr (std::is_same_v<T, float>) {
        w.Float(v);
    } else if constexpr (std::is_same_v<T, double>) {
        w.Double(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.String(v);
    } else if constexpr (JsonIsVector<T>::value || JsonIsArray<T>::value) {
        using E = typename T::value_type;
        w.StartArray();
        for (const E& e : v) JsonWriteValue<E>(w, e);
        w.EndArray();
    } else if constexpr (JsonHasFields<T>) {
        JsonWriteRecord(w, v);
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this field type: specialise JsonField");
    }
}

template <class T>
bool JsonReadInteger(const JsonValue& jv, T& v, JsonReadFailure& fail) {
    const char* error;
    if constexpr (std::is_signed_v<T>) {
        std::int64_t x = 0;
        error = JsonReadSigned(jv, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                               static_cast<std::int64_t>(std::numeric_limits<T>::max()), x);
        if (!error) v = static_cast<T>(x);
    } else {
        std::uint64_t x = 0;
        error = JsonReadUnsigned(jv, static_cast<std::uint64_t>(std::numeric_limits<T>::max()), x);
        if (!error) v = static_cast<T>(x);
    }
    if (error) fail.message = error;
    return !error;
}

template <class T>
bool JsonReadRecord(const JsonValue& jv, T& record, JsonReadContext* context,
                    JsonReadFailure& fail) {
    if (!jv.IsObject()) {
        fail.message = "expected an object";
        return false;
    }
    bool good = true;
    record.Fields([&](const char* name, auto& field) {
        if (!good) return;
        const JsonValue* member = jv.Find(name);
        if (!member) return;  // absent: the field keeps its current value
        if (!JsonReadValue(*member, field, context, fail)) {
            fail.Prepend(name);
            good = false;
        }
    });
    return good;
}

template <class T>
bool JsonReadValue(const JsonValue& jv, T& v, JsonReadContext* context, JsonReadFailure& fail) {
    if constexpr (JsonHasFieldHook<T>) {
        std::string error = JsonField<T>::Read(jv, v, context);
        if (error.empty()) return true;
        fail.message = std::move(error);
        return false;
    } else if constexpr (std::is_same_v<T, bool>) {
        const char* error = JsonReadBool(jv, v);
        if (error) fail.message = error;
        return !error;
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        U x{};
        if (!JsonReadInteger(jv, x, fail)) return false;
        v = static_cast<T>(x);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return JsonReadInteger(jv, v, fail);
    } else if constexpr (std::is_same_v<T, float>) {
        const char* error = JsonReadFloat(jv, v);
        if (error) fail.message = error;
        return !error;
    } else if constexpr (std::is_same_v<T, double>) {
        const char* error = JsonReadDouble(jv, v);
        if (error) fail.message = error;
        return !error;
    } else if constexpr (std::is_same_v<T, std::string>) {
        const char* error = JsonReadString(jv, v);
        if (error) fail.message = error;
        return !error;
    } else if constexpr (JsonIsVector<T>::value) {
        using E = typename T::value_type;
        if (!jv.IsArray()) {
            fail.message = "expected an array";
            return false;
        }
        std::span<const JsonValue> items = jv.Items();
        // Elements are read in place (reserved, never moved afterwards, and the list's buffer
        // moves into the field whole), so a field type whose reader keeps the element's address
        // until later (object references in content, resolved once a file is read) stays valid.
        T result;
        result.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            bool good;
            if constexpr (std::is_same_v<E, bool>) {  // std::vector<bool> has no element references
                bool element = false;
                good = JsonReadValue(items[i], element, context, fail);
                result.push_back(element);
            } else {
                E& element = result.emplace_back();  // each element starts from its type's defaults
                good = JsonReadValue(items[i], element, context, fail);
            }
            if (!good) {
                fail.PrependIndex(i);
                return false;
            }
        }
        v = std::move(result);
        return true;
    } else if constexpr (JsonIsArray<T>::value) {
        if (!jv.IsArray()) {
            fail.message = "expected an array";
            return false;
        }
        std::span<const JsonValue> items = jv.Items();
        if (items.size() != v.size()) {
            fail.message = "expected " + std::to_string(v.size()) + " items, found " +
                           std::to_string(items.size());
            return false;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!JsonReadValue(items[i], v[i], context, fail)) {
                fail.PrependIndex(i);
                return false;
            }
        }
        return true;
    } else if constexpr (JsonHasFields<T>) {
        return JsonReadRecord(jv, v, context, fail);
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this field type: specialise JsonField");
    }
}

}  // namespace detail

class Json {
public:
    // Strict RFC 8259: no comments, trailing commas, NaN literals or trailing content; UTF-8
    // validated (lone surrogate escapes rejected). Nesting deeper than maxDepth is an error;
    // the parser never recurses, so no text can exhaust the stack.
    static JsonParseResult Parse(std::string_view text, std::size_t maxDepth = 256);

    // The record as compact JSON, members in declared order.
    template <class T>
    static std::string Write(const T& record) {
        // Sized from the last text written for this type, so writing a record again (each
        // save of the store) fills one allocation.
        static std::atomic<std::size_t> lastSize{256};
        std::string out;
        out.reserve(lastSize.load(std::memory_order_relaxed));
        JsonWriter w(out);
        detail::JsonWriteValue(w, record);
        lastSize.store(out.size() + out.size() / 16 + 16, std::memory_order_relaxed);
        return out;
    }

    // Parses a record. An empty (or all-whitespace) text is ok with no record. The record starts
    // from T's constructor values; absent members keep them, unknown members are ignored. Any
    // error (bad JSON, a member of the wrong kind or out of range) gives an error naming the
    // member path ("chasisColor.r: expected a number") and no record.
    template <class T>
    static JsonReadResult<T> Read(std::string_view text) {
        JsonReadResult<T> result;
        if (IsBlank(text)) return result;
        JsonParseResult parsed = Parse(text);
        if (!parsed.ok()) {
            result.error = std::move(parsed.error);
            return result;
        }
        T record{};
        result.error = ReadInto(parsed.value, record);
        if (result.error.empty()) result.record.emplace(std::move(record));
        return result;
    }

    // Fills an existing record from a parsed value; "" on success, else the error message.
    // On error the record may be partly filled: discard it.
    template <class T>
    static std::string ReadInto(const JsonValue& value, T& record,
                                JsonReadContext* context = nullptr) {
        detail::JsonReadFailure fail;
        if (detail::JsonReadValue(value, record, context, fail)) return {};
        return fail.Text();
    }

    // True for a text of only JSON whitespace (space, tab, CR, LF), or an empty one.
    static bool IsBlank(std::string_view text) noexcept;
};

}  // namespace engine
