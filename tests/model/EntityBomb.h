#pragma once

#include <string>

// A document type declaration of `levels` entities, each ten references to the one before, the
// first being `word`: "&e<levels>;" stands for 10^levels copies of the word if expanded.
inline std::string entityBombDeclaration (const std::string& root, const std::string& word, int levels)
{
    std::string text = "<!DOCTYPE " + root + " [<!ENTITY e0 \"" + word + "\">";
    for (int level = 1; level <= levels; ++level)
    {
        text += "<!ENTITY e" + std::to_string (level) + " \"";
        for (int i = 0; i < 10; ++i)
            text += "&e" + std::to_string (level - 1) + ";";
        text += "\">";
    }
    return text + "]>";
}
