/*
 * Builds a JSON object by appending to one string: each member writer calls key for the comma,
 * quoted name and colon, then adds its value, and json() puts the braces around the result.
 */
#include "games/WorldDump.h"

#include <cmath>
#include <cstdio>

#include "engine/base/HostHooks.h"

using namespace pm;

std::string WorldWriter::floatText(float value) {
    // JSON has no spelling for these; a game's model never holds them on purpose.
    if (!std::isfinite(value)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    return buf;
}

std::string WorldWriter::positionText(const Node* node, const Node* space) {
    if (!node) return "null";
    Vec2 at = node->getPosition();
    const Node* parent = node->getParent();
    // A position is relative to the node's parent: a ship at (10, 20) in an unscaled group at
    // (500, 300) on the layer is written as (510, 320).
    if (space && parent && parent != space) {
        at = space->convertToNodeSpace(parent->convertToWorldSpace(at));
    }
    return "{\"x\":" + floatText(at.x) + ",\"y\":" + floatText(at.y) + "}";
}

void WorldWriter::key(const char* name) {
    if (!m_body.empty()) m_body += ",";
    m_body += HostHooks::jsonString(name) + ":";
}

void WorldWriter::number(const char* name, float value) {
    key(name);
    m_body += floatText(value);
}

void WorldWriter::integer(const char* name, long long value) {
    key(name);
    m_body += std::to_string(value);
}

void WorldWriter::flag(const char* name, bool value) {
    key(name);
    m_body += value ? "true" : "false";
}

void WorldWriter::node(const char* name, const Node* node) {
    key(name);
    m_body += positionText(node, m_space);
}

void WorldWriter::object(const char* name, const std::function<void(WorldWriter&)>& each) {
    key(name);
    // The inner writer starts with an empty body, so its first member gets no comma.
    WorldWriter inner(m_space);
    each(inner);
    m_body += inner.json();
}
