/*
 * Implements a tagged value that owns its array or dictionary, plus the plist reader that builds
 * trees of such values. The type tag decides which field a conversion reads, and a type that does
 * not fit yields zero, false or something empty instead of an error. parsePlistDictionary() finds
 * the root dictionary, then parseDict() and parseNode() call each other down the tree. The
 * clampToInt() overloads keep numbers from text or doubles within int.
 */
#include "engine/base/Value.h"

#include <pugixml.hpp>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"

namespace pm {

const Value Value::Null;

namespace {
// The const accessors return these by reference when there is no array or dictionary, so they must
// outlive the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
}  // namespace

Value::Value(bool v) : _type(Type::BOOLEAN), _b(v) {}
Value::Value(int v) : _type(Type::INTEGER), _n(v) {}
Value::Value(double v) : _type(Type::FLOAT), _n(v) {}
// A null pointer becomes an empty string, since building std::string from null is undefined.
Value::Value(const char* v) : _type(Type::STRING), _s(v ? v : "") {}
Value::Value(std::string v) : _type(Type::STRING), _s(std::move(v)) {}
Value::Value(ValueVector v) : _type(Type::VECTOR), _vec(new ValueVector(std::move(v))) {}
Value::Value(ValueMap v) : _type(Type::MAP), _map(new ValueMap(std::move(v))) {}

// Assignment starts with reset(), which deletes both pointers; that works on a new object because
// the members' initializers have already set them to null.
Value::Value(const Value& o) {
    *this = o;
}
Value::Value(Value&& o) noexcept {
    *this = std::move(o);
}

Value& Value::operator=(const Value& o) {
    // Without this check reset() would free the very containers about to be copied.
    if (this == &o) return *this;
    reset();
    _type = o._type;
    _b = o._b;
    _n = o._n;
    _s = o._s;
    // The copy is deep: the new value gets its own container, so later changes to one do not show
    // in the other.
    if (o._vec) _vec = new ValueVector(*o._vec);
    if (o._map) _map = new ValueMap(*o._map);
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this == &o) return *this;
    reset();
    _type = o._type;
    _b = o._b;
    _n = o._n;
    _s = std::move(o._s);
    _vec = o._vec;
    _map = o._map;
    // Ownership has moved, so the source must let go of the containers or both destructors would
    // delete them.
    o._vec = nullptr;
    o._map = nullptr;
    o._type = Type::NONE;
    return *this;
}

Value::~Value() {
    reset();
}

// The scalar and string fields keep their old contents; readers go by the tag, so these stay
// hidden once it is NONE.
void Value::reset() {
    delete _vec;
    delete _map;
    _vec = nullptr;
    _map = nullptr;
    _type = Type::NONE;
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _b;
        case Type::INTEGER:
        case Type::FLOAT:
            return _n != 0;
        case Type::STRING:
            // "1" and "0.5" count as true through the numeric test, while "yes" in lower case
            // gives false.
            return _s == "true" || _s == "YES" || std::atof(_s.c_str()) != 0;
        default:
            return false;
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _b ? 1 : 0;
        case Type::INTEGER:
        case Type::FLOAT:
            return _n;
        case Type::STRING:
            return std::atof(_s.c_str());
        default:
            return 0;
    }
}

int clampToInt(long long n) {
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : int(n);
}

int clampToInt(double n) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(n)) return 0;
    return n >= double(INT_MAX) ? INT_MAX : n <= double(INT_MIN) ? INT_MIN : int(n);
}

int Value::asInt() const {
    // Text is parsed as a whole number and not through asDouble(), so "1e3" gives 1 here but 1000
    // from asDouble().
    if (_type == Type::STRING) return clampToInt(std::strtoll(_s.c_str(), nullptr, 10));
    return clampToInt(asDouble());
}

float Value::asFloat() const {
    return float(asDouble());
}

std::string Value::asString() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _b ? "true" : "false";
        case Type::INTEGER:
            // The number is held as a double; going through int prints 5 as "5" and not
            // "5.000000".
            return std::to_string(clampToInt(_n));
        case Type::FLOAT: {
            char buf[64];
            // %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06".
            std::snprintf(buf, sizeof buf, "%g", _n);
            return buf;
        }
        case Type::STRING:
            return _s;
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    return _vec ? *_vec : kEmptyVector;
}
const ValueMap& Value::asValueMap() const {
    return _map ? *_map : kEmptyMap;
}

// Asking for a mutable array turns any other value into an empty one and drops what it held; use
// the const overload or getType() just to look.
ValueVector& Value::asValueVector() {
    if (!_vec) {
        reset();
        _type = Type::VECTOR;
        _vec = new ValueVector();
    }
    return *_vec;
}

ValueMap& Value::asValueMap() {
    if (!_map) {
        reset();
        _type = Type::MAP;
        _map = new ValueMap();
    }
    return *_map;
}

namespace {

// Declared ahead because parseDict() and parseNode() are mutually recursive.
Value parseNode(const pugi::xml_node& n, int depth);

ValueMap parseDict(const pugi::xml_node& dict, int depth) {
    ValueMap out;
    std::string key;
    // A separate flag is needed because an empty key is valid and cannot serve as the mark for "no
    // key yet".
    bool haveKey = false;
    for (pugi::xml_node c = dict.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (std::string(c.name()) == "key") {
            key = c.text().as_string();
            haveKey = true;
        } else if (haveKey) {
            // A value without a key before it is skipped, and a repeated key takes the later
            // value. Clearing the flag makes one key serve one value.
            out[key] = parseNode(c, depth + 1);
            haveKey = false;
        }
    }
    return out;
}

Value parseNode(const pugi::xml_node& n, int depth) {
    // Nesting deeper than any real plist is treated as damage rather than risking the stack.
    if (depth > 64) return Value();
    std::string name = n.name();
    // Depth is passed on unchanged because parseDict() adds one for each child it parses.
    if (name == "dict") return Value(parseDict(n, depth));
    if (name == "array") {
        ValueVector v;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) v.push_back(parseNode(c, depth + 1));
        return Value(std::move(v));
    }
    if (name == "string") return Value(std::string(n.text().as_string()));
    if (name == "integer") return Value(clampToInt(std::strtoll(n.text().as_string(), nullptr, 10)));
    if (name == "real") return Value(std::atof(n.text().as_string()));
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    // The text is kept as written: data stays base64 and a date is not interpreted.
    if (name == "data" || name == "date") return Value(std::string(n.text().as_string()));
    return Value();
}

}  // namespace

ValueMap parsePlistDictionary(const std::string& xml, const std::string& nameForLog) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) {
        log(LogLevel::Warning, "plist", "malformed %s: %s", nameForLog.c_str(), res.description());
        return ValueMap();
    }
    pugi::xml_node root = doc.child("plist");
    // A bare dictionary at the top is accepted too, but when a plist element exists the dictionary
    // must be its direct child.
    pugi::xml_node dict = root ? root.child("dict") : doc.child("dict");
    if (!dict) {
        log(LogLevel::Warning, "plist", "malformed %s: no root dictionary", nameForLog.c_str());
        return ValueMap();
    }
    return parseDict(dict, 0);
}

}  // namespace pm
