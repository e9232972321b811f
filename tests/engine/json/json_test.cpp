/*
 * Checks JSON handling at three levels: C++ records written to text and read back, the parsed
 * document tree, and the streaming writer. A record lists its members in a Fields template that
 * passes each name and a reference to a functor, and that one list serves both directions. Record
 * tests mostly compare the exact text and then the value read back, while error tests look for a
 * message that carries a text offset or a member path. A type without Fields can join in by
 * specialising JsonField, as PartRef does, with outside data passed through a read context.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "engine/json/json.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace {

using engine::Json;
using engine::JsonValue;

// Holds the same kind of value in both widths, so one case shows that float and double each get
// their own shortest digits and range checks.
struct Number {
    float f = 0;
    double d = 0;
    template <class F> void Fields(F&& fn) {
        fn("f", f);
        fn("d", d);
    }
};

// Mixes signed, unsigned and narrow fields, because each has its own limits to check when reading.
struct Integers {
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    std::uint8_t u8 = 0;
    template <class F> void Fields(F&& fn) {
        fn("i32", i32);
        fn("i64", i64);
        fn("u64", u64);
        fn("u8", u8);
    }
};

struct Text {
    std::string s;
    template <class F> void Fields(F&& fn) { fn("s", s); }
};

// The jump to 7 makes a written enum recognisable as its underlying number rather than its
// position in the list.
enum class Wheel : int { Stock = 0, Sport = 1, Drift = 7 };

struct Rim {
    engine::Color color = engine::Color::White();
    float radius = 0.3f;
    template <class F> void Fields(F&& fn) {
        fn("color", color);
        fn("radius", radius);
    }
};

// Members have telling defaults such as 2, Sport, true and {1, 2, 3}, so a test can tell a member
// that was left alone from one that was zeroed. Between them they cover nested records, an enum, a
// growing list and a fixed-size array.
struct Tuning {
    engine::Color chasisColor{};
    int chasisMaterial = 2;
    Wheel wheel = Wheel::Sport;
    bool tinted = true;
    std::string plate = "ABC 123";
    std::vector<Rim> rims;
    std::array<int, 3> heights{1, 2, 3};
    std::vector<engine::Vector3> points;
    template <class F> void Fields(F&& fn) {
        fn("chasisColor", chasisColor);
        fn("chasisMaterial", chasisMaterial);
        fn("wheel", wheel);
        fn("tinted", tinted);
        fn("plate", plate);
        fn("rims", rims);
        fn("heights", heights);
        fn("points", points);
    }
};

// Writes, reads back and returns the result, handing out the text if asked. Failures here are
// non-fatal: the caller then gets a default T and goes on comparing, so one broken case can report
// several mismatches.
template <class T>
T RoundTrip(const T& in, std::string* text = nullptr) {
    std::string written = Json::Write(in);
    if (text) *text = written;
    auto back = Json::Read<T>(written);
    EXPECT_TRUE(back.ok()) << back.error << " in " << written;
    EXPECT_TRUE(back.record.has_value()) << written;
    return back.record.value_or(T{});
}

TEST(JsonRecord, FloatsAndDoublesReadBackBitExact) {
    struct Case {
        float f;
        double d;
        const char* text;  // expected text, or nullptr to check the round trip only
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The rows cover shortest digits (a third needs 8 digits as a float and 16 as a double),
    // signed zero, the smallest subnormals, the largest finite values and infinities. JSON has no
    // number for infinity, so it travels as a string.
    const Case cases[] = {
        {0.1f, 0.1, R"({"f":0.1,"d":0.1})"},
        {1.0f / 3, 1.0 / 3, R"({"f":0.33333334,"d":0.3333333333333333})"},
        {-0.0f, -0.0, R"({"f":-0,"d":-0})"},
        {1e-45f, 5e-324, nullptr},
        {std::numeric_limits<float>::denorm_min(), std::numeric_limits<double>::denorm_min(), nullptr},
        {3.4028235e38f, 1.7976931348623157e308, nullptr},
        {-std::numeric_limits<float>::min(), std::numeric_limits<double>::min(), nullptr},
        {16777216.0f, 9007199254740993.0, nullptr},
        {inf, -std::numeric_limits<double>::infinity(), R"({"f":"Infinity","d":"-Infinity"})"},
        {-inf, std::numeric_limits<double>::infinity(), R"({"f":"-Infinity","d":"Infinity"})"},
    };
    for (const Case& c : cases) {
        std::string text;
        Number back = RoundTrip(Number{c.f, c.d}, &text);
        // Compares bits because == treats -0 and 0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.f), std::bit_cast<std::uint32_t>(c.f)) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back.d), std::bit_cast<std::uint64_t>(c.d)) << text;
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
    }

    std::string text;
    // The text "NaN" holds neither sign nor payload, so a negative NaN comes back as some NaN and
    // a bit comparison would be wrong here.
    Number nan = RoundTrip(Number{std::nanf(""), -std::nan("")}, &text);
    EXPECT_EQ(text, R"({"f":"NaN","d":"NaN"})");
    EXPECT_TRUE(std::isnan(nan.f));
    EXPECT_TRUE(std::isnan(nan.d));
}

TEST(JsonRecord, IntegerExtremesRoundTrip) {
    const Integers cases[] = {
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int64_t>::min(), 0, 0},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::uint64_t>::max(), 255},
        {-1, -1, 1, 1},
    };
    for (const Integers& c : cases) {
        std::string text;
        Integers back = RoundTrip(c, &text);
        EXPECT_EQ(back.i32, c.i32) << text;
        EXPECT_EQ(back.i64, c.i64) << text;
        EXPECT_EQ(back.u64, c.u64) << text;
        EXPECT_EQ(back.u8, c.u8) << text;
    }
    // Checks the literal text of the minima, whose magnitude does not fit the positive range of
    // the same type. It also shows that u8 goes out as a number and not as a character.
    EXPECT_EQ(Json::Write(cases[0]),
              R"({"i32":-2147483648,"i64":-9223372036854775808,"u64":0,"u8":0})");
}

TEST(JsonRecord, TextsAreEscapedAndRoundTrip) {
    using namespace std::string_literals;
    struct Case {
        std::string s;
        std::string text;
    };
    const Case cases[] = {
        {"plain", R"({"s":"plain"})"},
        {"say \"hi\"", R"({"s":"say \"hi\""})"},
        {R"(C:\cars\)", R"({"s":"C:\\cars\\"})"},
        {"tab\tnew\nline\r\b\f", R"({"s":"tab\tnew\nline\r\b\f"})"},
        {"\x01\x1f\x7f", R"({"s":"\u0001\u001F)" "\x7f" R"("})"},
        {"nul\0inside"s, R"({"s":"nul\u0000inside"})"},
        {"Grüße 中文 😀", R"({"s":"Grüße 中文 😀"})"},
        {"", R"({"s":""})"},
    };
    for (const Case& c : cases) {
        std::string text;
        Text back = RoundTrip(Text{c.s}, &text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(back.s, c.s) << text;
    }
}

TEST(JsonRecord, EscapesAreRightAtEveryPlaceOfALongerText) {
    // The writer copies plain text eight bytes at a time: a byte to escape must be found wherever
    // it sits in such a block, and a run of long escapes must find room.
    struct Piece {
        std::string raw;
        std::string written;
    };
    // Pairs bytes that need an escape with ones that must pass untouched, including two- and
    // three-byte characters that can straddle a block, and space and ~, the ends of printable
    // ASCII. The lone 0xFF must turn into the three-byte replacement character.
    const Piece pieces[] = {
        {"\"", "\\\""}, {"\\", "\\\\"}, {"\n", "\\n"}, {"\x01", "\\u0001"},
        {"\xc3\xa9", "\xc3\xa9"}, {"\xe4\xb8\xad", "\xe4\xb8\xad"}, {"\xff", "\xEF\xBF\xBD"},
        {"~", "~"}, {" ", " "},
    };
    // 24 letters make three eight-byte blocks, so each piece is tried at 25 places, from before
    // the first letter to after the last.
    const std::string plain = "abcdefghijklmnopqrstuvwx";
    for (const Piece& piece : pieces) {
        for (size_t at = 0; at <= plain.size(); ++at) {
            const std::string raw = plain.substr(0, at) + piece.raw + plain.substr(at);
            const std::string expected = "{\"s\":\"" + plain.substr(0, at) + piece.written + plain.substr(at) + "\"}";
            EXPECT_EQ(Json::Write(Text{raw}), expected) << "piece " << piece.written << " at " << at;
        }
    }
    // Each control byte grows to six characters, so 300 bytes become 1800, which no buffer sized
    // by the input length would hold.
    std::string controls(300, '\x1f');
    std::string expected = "{\"s\":\"";
    for (int i = 0; i < 300; ++i) expected += "\\u001F";
    EXPECT_EQ(Json::Write(Text{controls}), expected + "\"}");
    std::string bad(300, '\xff');
    auto back = Json::Read<Text>(Json::Write(Text{bad + "end"}));
    ASSERT_TRUE(back.ok()) << back.error;
    // Each bad byte becomes a three-byte replacement: 300 * 3 plus the 3 letters of "end" is 903.
    EXPECT_EQ(back.record->s.size(), 300u * 3 + 3);
}

TEST(JsonRecord, InvalidUtf8IsWrittenAsReplacementCharacters) {
    const std::string cases[] = {
        "\xff", "\xc3", "a\x80z", "\xed\xa0\x80" /* encoded surrogate */,
        "\xc0\xaf" /* overlong */, "\xf4\x90\x80\x80" /* above U+10FFFF */,
    };
    for (const std::string& bad : cases) {
        std::string text = Json::Write(Text{bad});
        auto back = Json::Read<Text>(text);
        ASSERT_TRUE(back.ok()) << back.error << " for " << text;
        // Asks for at least one replacement character and leaves open how many a broken sequence
        // yields.
        EXPECT_NE(back.record->s.find("\xEF\xBF\xBD"), std::string::npos) << text;
        // The replaced text is valid UTF-8, so writing it a second time must change nothing.
        EXPECT_EQ(Json::Write(*back.record), text);  // stable from then on
    }
}

TEST(JsonRecord, WritesMembersInDeclaredOrderAndNestedRecords) {
    Tuning t;
    t.chasisColor = {1, 0.5f, 0.25f, 1};
    t.wheel = Wheel::Drift;
    // The first rim keeps its defaults and is still written in full: the writer does not leave out
    // members that equal their default.
    t.rims = {Rim{}, Rim{{0, 0, 0, 0}, 0.35f}};
    t.points = {{1, 2, 3}};
    std::string text;
    Tuning back = RoundTrip(t, &text);
    EXPECT_EQ(text,
              R"({"chasisColor":{"r":1,"g":0.5,"b":0.25,"a":1},"chasisMaterial":2,"wheel":7,)"
              R"("tinted":true,"plate":"ABC 123","rims":[{"color":{"r":1,"g":1,"b":1,"a":1},)"
              R"("radius":0.3},{"color":{"r":0,"g":0,"b":0,"a":0},"radius":0.35}],)"
              R"("heights":[1,2,3],"points":[{"x":1,"y":2,"z":3}]})");
    EXPECT_EQ(back.chasisColor, t.chasisColor);
    EXPECT_EQ(back.wheel, Wheel::Drift);
    ASSERT_EQ(back.rims.size(), 2u);
    EXPECT_EQ(back.rims[1].radius, 0.35f);
    // Writing the copy again compares every member at once, including those without a check of
    // their own above.
    EXPECT_EQ(Json::Write(back), text);
}

TEST(JsonRecord, AbsentMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    // The unknown member holds nested values and a null, so skipping it must step over a whole
    // subtree and not just one scalar.
    auto r = Json::Read<Tuning>(
        R"({"zzz":{"deep":[1,{"x":null}]},"chasisMaterial":5,"rims":[{"radius":1}],"plate":"X"})");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_TRUE(r.record);
    EXPECT_EQ(r.record->chasisMaterial, 5);
    EXPECT_EQ(r.record->plate, "X");
    EXPECT_EQ(r.record->wheel, Wheel::Sport);  // constructor value
    EXPECT_TRUE(r.record->tinted);
    EXPECT_EQ(r.record->heights, (std::array<int, 3>{1, 2, 3}));
    ASSERT_EQ(r.record->rims.size(), 1u);
    EXPECT_EQ(r.record->rims[0].radius, 1.0f);
    EXPECT_EQ(r.record->rims[0].color, engine::Color::White());  // element defaults

    // Filling an existing record: its own values stay where the text is silent.
    Tuning existing;
    existing.plate = "KEEP";
    existing.chasisMaterial = 9;
    auto doc = Json::Parse(R"({"chasisMaterial":1})");
    ASSERT_TRUE(doc.ok());
    // ReadInto works on a parsed value and reports through its return string, where empty means
    // success.
    EXPECT_EQ(Json::ReadInto(doc.value, existing), "");
    EXPECT_EQ(existing.chasisMaterial, 1);
    EXPECT_EQ(existing.plate, "KEEP");
}

// A read has three outcomes: a record, an error, or neither when the text is blank. Callers must
// therefore check the record as well as ok(). Json::Parse differs, as it treats an empty text as
// an error.
TEST(JsonRecord, EmptyTextIsNoRecordWithoutError) {
    for (const char* text : {"", "   ", "\n\t\r "}) {
        auto r = Json::Read<Tuning>(text);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_FALSE(r.record.has_value());
    }
}

TEST(JsonRecord, BadTextsGiveAnErrorAndNoRecord) {
    struct Case {
        std::string text;
        const char* error;  // part of the expected message
    };
    // Syntax errors name a zero-based offset: 19 in the second row is the length of that text,
    // where the closing brace was due. Type errors name the path to the member, such as
    // rims[1].color.g. Integer fields accept plain digits only, so 1e10 is refused for its form,
    // while 3000000000 has the right form but exceeds the int maximum of 2147483647. The nesting
    // rows include one inside a member, so the limit holds below the root too.
    const Case cases[] = {
        {"not json", "JSON error at offset 1: invalid value"},
        {R"({"chasisMaterial":1)", "JSON error at offset 19: missing a comma or '}'"},
        {R"({"plate":"abc)", "missing a closing quotation mark"},
        {R"({"chasisMaterial":1,})", "missing a member name"},
        {R"({"heights":[1,2,3,]})", "JSON error"},
        {"{} // comment", "JSON error"},
        {R"({"chasisMaterial":NaN})", "JSON error"},
        {"{} {}", "unexpected text after the value"},
        {"[]", "expected an object"},
        {R"({"chasisMaterial":"5"})", "chasisMaterial: expected a number"},
        {R"({"chasisMaterial":1.5})", "chasisMaterial: expected an integer"},
        {R"({"chasisMaterial":1e10})", "chasisMaterial: expected an integer"},
        {R"({"chasisMaterial":3000000000})", "chasisMaterial: integer out of range"},
        {R"({"chasisMaterial":null})", "chasisMaterial: expected a number"},
        {R"({"chasisColor":{"r":"x"}})", "chasisColor.r: expected a number"},
        {R"({"chasisColor":{"r":3e39}})", "chasisColor.r: number out of range for a float"},
        {R"({"chasisColor":[]})", "chasisColor: expected an object"},
        {R"({"chasisColor":{"r":"nan"}})", "chasisColor.r: expected a number"},
        {R"({"plate":null})", "plate: expected a string"},
        {R"({"plate":5})", "plate: expected a string"},
        {R"({"tinted":1})", "tinted: expected true or false"},
        {R"({"rims":{}})", "rims: expected an array"},
        {R"({"rims":[{},{"color":{"g":true}}]})", "rims[1].color.g: expected a number"},
        {R"({"heights":[1,2]})", "heights: expected 3 items, found 2"},
        {R"({"heights":[1,2,3,4]})", "heights: expected 3 items, found 4"},
        {R"({"heights":[1,"2",3]})", "heights[1]: expected a number"},
        {R"({"wheel":-1e0})", "wheel: expected an integer"},
        {std::string(300, '[') + std::string(300, ']'), "nesting deeper than 256 levels"},
        {std::string(100000, '['), "nesting deeper than 256 levels"},
        {R"({"rims":)" + std::string(400, '[') + std::string(400, ']') + "}", "nesting deeper"},
    };
    for (const Case& c : cases) {
        auto r = Json::Read<Tuning>(c.text);
        // Cuts the text in the message, since one case is 100000 brackets long.
        EXPECT_FALSE(r.ok()) << c.text.substr(0, 60);
        EXPECT_FALSE(r.record.has_value()) << c.text.substr(0, 60);
        EXPECT_NE(r.error.find(c.error), std::string::npos)
            << "text: " << c.text.substr(0, 60) << "\nerror: " << r.error << "\nwanted: " << c.error;
    }
}

TEST(JsonRecord, NumbersAtTheEdgesOfTheirTypes) {
    // Underflow rounds to (signed) zero; an unsigned field takes -0 but no negative number.
    auto tiny = Json::Read<Number>(R"({"f":-1e-50,"d":1e-400})");
    ASSERT_TRUE(tiny.ok()) << tiny.error;
    // -1e-50 is too small for a float and rounds to negative zero; only the bits show that the
    // sign survived.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(tiny.record->f), std::bit_cast<std::uint32_t>(-0.0f));
    EXPECT_EQ(tiny.record->d, 0.0);
    EXPECT_EQ(Json::Read<Number>(R"({"f":0.0000000000000000000000000000000000000000000000000001})")
                  .record->f,
              0.0f);

    EXPECT_FALSE(Json::Read<Number>(R"({"d":1.8e308})").ok());
    // Values past the largest float still round down to it until about 3.40282357e38, halfway to
    // the next step. This one lies just beyond that point and is refused, while 3.40282356e38
    // below lies just before it and reads as the maximum.
    EXPECT_FALSE(Json::Read<Number>(R"({"f":340282357000000000000000000000000000000})").ok());
    EXPECT_EQ(Json::Read<Number>(R"({"f":3.40282356e38})").record->f, 3.4028235e38f);

    EXPECT_EQ(Json::Read<Integers>(R"({"u64":-0})").record->u64, 0u);
    EXPECT_EQ(Json::Read<Integers>(R"({"u64":-1})").error, "u64: integer out of range");
    EXPECT_EQ(Json::Read<Integers>(R"({"u8":256})").error, "u8: integer out of range");
    // One past the maximum of i64, 2^63 - 1. The u64 case below does the same with 2^64, so a
    // reader that wraps around would give 0 instead of an error.
    EXPECT_EQ(Json::Read<Integers>(R"({"i64":9223372036854775808})").error,
              "i64: integer out of range");
    EXPECT_EQ(Json::Read<Integers>(R"({"u64":18446744073709551616})").error,
              "u64: integer out of range");
}

// A toy reference type: written as {"ref":"id"}, resolved through the read context.
struct PartRef {
    int index = -1;
};

// Carries the id table into JsonField<PartRef>::Read, which gets it as the base type and casts
// back. The transparent std::less<> lets find take a string view without building a std::string
// key.
struct PartResolver : engine::JsonReadContext {
    std::map<std::string, int, std::less<>> ids;
};

// Uses the reference both as a direct member and as list elements, so errors can be checked with a
// plain path and with an index.
struct Garage {
    PartRef door;
    std::vector<PartRef> spares;
    template <class F> void Fields(F&& fn) {
        fn("door", door);
        fn("spares", spares);
    }
};

}  // namespace

// The specialisation stands outside the unnamed namespace because it must be declared in a
// namespace that encloses engine's template. It also has to come before the test below, whose
// calls on Garage instantiate the field code for PartRef.
template <>
struct engine::JsonField<PartRef> {
    // Index 4 is written as {"ref":"part4"}.
    static void Write(engine::JsonWriter& w, const PartRef& v) {
        w.StartObject();
        w.Key("ref");
        w.String("part" + std::to_string(v.index));
        w.EndObject();
    }
    // Returns an empty string on success, otherwise a message without a path; the caller puts the
    // path in front, as in "spares[1]: unknown part part2". The output is set only after the
    // lookup succeeded.
    static std::string Read(const engine::JsonValue& v, PartRef& out, engine::JsonReadContext* c) {
        // The cast gives null both for a null context and for a context of another type, so one
        // check covers the two.
        auto* resolver = dynamic_cast<PartResolver*>(c);
        if (!resolver) return "references need a resolver";
        const engine::JsonValue* ref = v.Find("ref");
        if (!ref || !ref->IsString()) return "expected a reference";
        auto it = resolver->ids.find(ref->AsString());
        if (it == resolver->ids.end()) return "unknown part " + std::string(ref->AsString());
        out.index = it->second;
        return "";
    }
};

namespace {

TEST(JsonRecord, FieldExtensionPointWritesAndResolvesThroughTheContext) {
    Garage g{{4}, {{1}, {2}}};
    std::string text = Json::Write(g);
    EXPECT_EQ(text, R"({"door":{"ref":"part4"},"spares":[{"ref":"part1"},{"ref":"part2"}]})");

    auto doc = Json::Parse(text);
    ASSERT_TRUE(doc.ok());
    PartResolver resolver;
    // The numbers differ from the written ones (4 becomes 40), which proves that the index came
    // from the table and was not parsed out of the id.
    resolver.ids = {{"part4", 40}, {"part1", 10}, {"part2", 20}};
    Garage back;
    EXPECT_EQ(Json::ReadInto(doc.value, back, &resolver), "");
    EXPECT_EQ(back.door.index, 40);
    ASSERT_EQ(back.spares.size(), 2u);
    EXPECT_EQ(back.spares[1].index, 20);

    resolver.ids.erase("part2");
    Garage partial;
    EXPECT_EQ(Json::ReadInto(doc.value, partial, &resolver), "spares[1]: unknown part part2");
    // Without a context the first reference already fails, so the path is door and not spares.
    EXPECT_EQ(Json::ReadInto(doc.value, partial), "door: references need a resolver");
}

TEST(JsonParse, DocumentModelKeepsOrderRawNumbersAndDecodedTexts) {
    auto doc = Json::Parse(
        R"( {"b":-1.50e3,"a":[true,false,null,"x\u0000y"],"b":"second","e":{},"\u00e9":0} )");
    ASSERT_TRUE(doc.ok()) << doc.error;
    const JsonValue& root = doc.value;
    ASSERT_TRUE(root.IsObject());
    ASSERT_EQ(root.Size(), 5u);
    const char* names[] = {"b", "a", "b", "e", "é"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(root.Members()[i].name, names[i]);

    // Duplicates are kept; Find gives the first.
    ASSERT_NE(root.Find("b"), nullptr);
    // Numbers keep their source spelling, so the trailing zero and the exponent are still there.
    EXPECT_EQ(root.Find("b")->NumberText(), "-1.50e3");
    EXPECT_EQ(root.Members()[2].value.AsString(), "second");
    EXPECT_EQ(root.Find("missing"), nullptr);

    auto items = root.Find("a")->Items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].IsBool() && items[0].AsBool());
    EXPECT_TRUE(items[1].IsBool() && !items[1].AsBool());
    EXPECT_TRUE(items[2].IsNull());
    // The explicit length is needed because the text contains a NUL, where a plain literal would
    // end.
    EXPECT_EQ(items[3].AsString(), std::string_view("x\0y", 3));
    EXPECT_TRUE(root.Find("e")->IsObject());
    EXPECT_EQ(root.Find("e")->Size(), 0u);

    // Wrong-kind accessors give empty answers rather than garbage.
    EXPECT_EQ(items[3].NumberText(), "");
    EXPECT_TRUE(items[0].Items().empty());
    EXPECT_EQ(items[0].Find("x"), nullptr);

    // A copy of the root shares the document and outlives the result it came from.
    JsonValue copy;
    {
        // The parse result dies with this block, so copy must hold its own share of the document.
        auto other = Json::Parse(R"({"k":"kept"})");
        copy = other.value;
    }
    EXPECT_EQ(copy.Find("k")->AsString(), "kept");

    // Scalars at the root.
    EXPECT_EQ(Json::Parse(" 12 ").value.NumberText(), "12");
    EXPECT_EQ(Json::Parse(R"("s")").value.AsString(), "s");
}

TEST(JsonParse, RejectsWhatStrictJsonRejects) {
    struct Case {
        std::string text;
        const char* error;
    };
    using namespace std::string_literals;
    // Offsets count bytes from zero: in "[1 2]" the 2 that stands where a comma was due is at 3.
    // Parsing refuses invalid UTF-8, unlike writing, which replaces it. Rows with an embedded NUL
    // need the s suffix, or the text would stop before it.
    const Case cases[] = {
        {"[1 2]", "JSON error at offset 3: missing a comma or ']'"},
        {"", "JSON error at offset 0: the text is empty"},
        {"[1,]", "JSON error"},
        {"{\"a\":1,}", "JSON error"},
        {"/* c */ 1", "JSON error"},
        {"[NaN]", "JSON error"},
        {"[Infinity]", "JSON error"},
        {"[01]", "JSON error"},
        {"[1.]", "missing digits after the decimal point"},
        {"['x']", "JSON error"},
        {"[\"\\uDC00\"]", "lone surrogate"},
        {"{\"\\uDFFF\":1}", "lone surrogate"},
        {"[\"\\uD800\"]", "invalid surrogate pair"},
        {"[\"\\uD800\\u0041\"]", "invalid surrogate pair"},
        {"[\"\xff\"]", "invalid UTF-8"},
        {"[\"\xed\xa0\x80\"]", "JSON error"},
        {"[\"\xc0\xaf\"]", "invalid UTF-8"},
        {"[\"tab\tinside\"]", "JSON error"},
        {"[1]\0"s, "JSON error at offset 3: unexpected NUL character"},
        {"[1]\0 2"s, "unexpected NUL character"},
        {"[\0]"s, "JSON error"},
    };
    for (const Case& c : cases) {
        auto r = Json::Parse(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        // A failed parse leaves a null value, not the part read so far.
        EXPECT_TRUE(r.value.IsNull()) << c.text;
        EXPECT_NE(r.error.find(c.error), std::string::npos)
            << "text: " << c.text << "\nerror: " << r.error << "\nwanted: " << c.error;
    }
    EXPECT_EQ(Json::Parse("[1 2]").errorOffset, 3u);
}

TEST(JsonParse, NestingLimitIsExactAndHugeNestingIsRefusedWithoutRecursion) {
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(Json::Parse(nested(256)).ok());
    EXPECT_FALSE(Json::Parse(nested(257)).ok());
    // The second argument replaces the default limit of 256, and a depth equal to the limit still
    // passes.
    EXPECT_TRUE(Json::Parse(nested(3), 3).ok());
    EXPECT_FALSE(Json::Parse(nested(4), 3).ok());
    // Objects count like arrays: the root and the values of a, b and c make four levels, one more
    // than allowed.
    EXPECT_FALSE(Json::Parse(R"({"a":{"b":{"c":{}}}})", 3).ok());

    // A caller that allows deep documents gets them; building and writing them never recurses.
    auto deep = Json::Parse(nested(200000), 1000000);
    ASSERT_TRUE(deep.ok()) << deep.error;
    std::string out;
    engine::JsonWriter w(out);
    w.Value(deep.value);
    EXPECT_EQ(out, nested(200000));
}

TEST(JsonWriter, PlacesCommasAndWritesParsedValuesBackCompact) {
    // Starts with text in the string to show that the writer appends and leaves what is already
    // there. The first value must also follow it without a comma.
    std::string out = "prefix:";
    engine::JsonWriter w(out);
    w.StartObject();
    w.Key("a");
    w.StartArray();
    w.Int(-5);
    w.UInt(7);
    w.Bool(false);
    w.Null();
    // Empty containers between other values check that closing one restores the comma state of the
    // array around it.
    w.StartObject();
    w.EndObject();
    w.StartArray();
    w.EndArray();
    w.Float(0.1f);
    w.Double(0.1);
    w.Float(std::numeric_limits<float>::quiet_NaN());
    w.EndArray();
    w.Key("k\"ey");
    w.String("v");
    w.EndObject();
    EXPECT_EQ(out, R"(prefix:{"a":[-5,7,false,null,{},[],0.1,0.1,"NaN"],"k\"ey":"v"})");

    const char* source = R"( { "x" : [ 1.50 , -0 , 1E+2 , "a\/b\u00e9" ] , "y" : { "z" : null } } )";
    auto doc = Json::Parse(source);
    ASSERT_TRUE(doc.ok());
    std::string compact;
    engine::JsonWriter w2(compact);
    w2.Value(doc.value);
    EXPECT_EQ(compact, R"({"x":[1.50,-0,1E+2,"a/bé"],"y":{"z":null}})");
}

}  // namespace
