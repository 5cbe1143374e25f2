#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A value of the lenient JSON reader. Objects keep their members in insertion
// order with unique keys compared exactly; numbers are decimals of up to 28
// significant digits kept as their plain decimal text ("-12.5", "1000").
// Empty is what a misspelt null reads as; it is written as nothing.
class JsonValue
{
public:
    enum class Type { Empty, Null, Bool, Number, String, Array, Object };
    using Array = std::vector<JsonValue>;
    using Member = std::pair<QString, JsonValue>;
    using Object = std::vector<Member>;

    JsonValue() = default;
    static JsonValue null();
    static JsonValue boolean(bool b);
    // text must already be a plain decimal (see JsonDecimalText).
    static JsonValue number(const QString &decimalText);
    static JsonValue string(const QString &s);
    static JsonValue array(Array items = {});
    static JsonValue object(Object members = {});

    Type type() const { return m_type; }
    bool isObject() const { return m_type == Type::Object; }
    bool isArray() const { return m_type == Type::Array; }
    bool isString() const { return m_type == Type::String; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isBool() const { return m_type == Type::Bool; }

    bool toBool() const { return m_type == Type::Bool && m_bool; }
    // Text of a string, the decimal text of a number, "true"/"false", else "".
    QString toText() const;

    const Array &items() const;
    const Object &members() const;
    // The member's value, or nullptr when this is no object or has no such key.
    const JsonValue *find(const QString &key) const;
    bool contains(const QString &key) const { return find(key) != nullptr; }

    // Adds a member; false (and nothing changes) when the key is taken.
    bool insert(const QString &key, JsonValue value);
    void append(JsonValue value);

    friend bool operator==(const JsonValue &a, const JsonValue &b);

private:
    Type m_type = Type::Empty;
    bool m_bool = false;
    QString m_text; // string, or the decimal text of a number
    std::shared_ptr<Array> m_items;
    std::shared_ptr<Object> m_members;
};

// Reads a JSON document whose first significant character is "{" or "[".
// Lenient: comments, "(" and ")" between tokens, optional commas, single
// quotes, unquoted keys. Malformed input gives a partial result or nothing;
// the reader never throws.
std::optional<JsonValue> JSONParse(const QString &text);

// Writes a value as compact JSON: no blanks except one after each key's colon.
QString JSONToString(const JsonValue &value);

// The plain decimal text of a JSON number ("+1.50e2" gives "150"), rounded to
// 28 significant digits and 28 decimals; nothing when the text is no number or
// too large.
std::optional<QString> JsonDecimalText(QStringView text);
