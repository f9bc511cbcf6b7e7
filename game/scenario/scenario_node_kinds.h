#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvq {

class CNodeBase;

// What the checker knows of the nodes that the scenario's Create commands make.

// The words that a Request makes a node of a scenario Create command act on, from the tables
// that the node's own command dispatch reads: none for the pictures, colours, lines, windows
// and effects, which ignore every command; nullopt for a node of a class, where any word may
// name one of its methods.
std::optional<std::vector<std::string>> RequestWordsOf(const CNodeBase& node);

// Whether the node holds a draw effect (DrawEffect, and what WaitEffect waits for): pictures,
// colours, texts and balloons do; the others pass it over.
bool TakesDrawEffects(const CNodeBase& node);

}  // namespace kvq
