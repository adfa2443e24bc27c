#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace pm {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// A plist value: none, bool, int, float, string, array or dictionary.
class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, STRING, VECTOR, MAP };
    Value() = default;
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(double v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }
    // Converting reads: numbers from strings and back, "true"/non-zero as true; 0/"" when absent.
    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;
    // The array or dictionary; empty when the value is not one.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    static const Value Null;

private:
    void reset();
    Type _type = Type::NONE;
    bool _b = false;
    double _n = 0;
    std::string _s;
    ValueVector* _vec = nullptr;
    ValueMap* _map = nullptr;
};

// Parses Apple-plist XML text; the root dictionary, or an empty map (and one log line) when malformed.
// Numbers beyond int as the nearest int (NaN as 0): damaged files must not convert out of range.
int clampToInt(long long n);
int clampToInt(double n);

ValueMap parsePlistDictionary(const std::string& xml, const std::string& nameForLog);

}  // namespace pm
