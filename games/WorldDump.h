#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "engine/2d/Node.h"

// Writes the members of a game's own data model as one JSON object for the headless dump.
// Positions are given in the space of the node passed in (the game layer), so a figure hung from
// a lamp or stood on a cloud reads where it is on screen.
class WorldWriter {
public:
    explicit WorldWriter(const pm::Node* space) : m_space(space) {}

    // A float, printed so that it reads back to the same single-precision value.
    void number(const char* name, float value);
    void integer(const char* name, long long value);
    void flag(const char* name, bool value);
    // {"x": .., "y": ..} of the node's position in the space, or null when absent.
    void node(const char* name, const pm::Node* node);
    // An array of node positions, in the list's order.
    template <class List>
    void nodes(const char* name, const List& list);
    // An array of numbers (floats or integers), in the list's order.
    template <class List>
    void numbers(const char* name, const List& list);
    // An array of objects, one per record, each written by `each(writer, record)`.
    template <class List, class Each>
    void list(const char* name, const List& list, Each each);
    // One nested object written by `each(writer)`.
    void object(const char* name, const std::function<void(WorldWriter&)>& each);

    // The object written so far.
    std::string json() const { return "{" + m_body + "}"; }

    static std::string floatText(float value);
    static std::string positionText(const pm::Node* node, const pm::Node* space);

private:
    void key(const char* name);
    template <class T>
    static std::string numberText(T value);

    const pm::Node* m_space;
    std::string m_body;
};

template <class T>
std::string WorldWriter::numberText(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        return floatText(static_cast<float>(value));
    } else {
        return std::to_string(value);
    }
}

template <class List>
void WorldWriter::nodes(const char* name, const List& list) {
    key(name);
    m_body += "[";
    bool first = true;
    for (const auto* item : list) {
        if (!first) m_body += ",";
        first = false;
        m_body += positionText(item, m_space);
    }
    m_body += "]";
}

template <class List>
void WorldWriter::numbers(const char* name, const List& list) {
    key(name);
    m_body += "[";
    bool first = true;
    for (const auto& item : list) {
        if (!first) m_body += ",";
        first = false;
        m_body += numberText(item);
    }
    m_body += "]";
}

template <class List, class Each>
void WorldWriter::list(const char* name, const List& list, Each each) {
    key(name);
    m_body += "[";
    bool first = true;
    for (const auto& item : list) {
        if (!first) m_body += ",";
        first = false;
        WorldWriter record(m_space);
        each(record, item);
        m_body += record.json();
    }
    m_body += "]";
}
