#pragma once
// The demo project: a small realistic catalogue of a plant's operator texts, written into a project
// file from the recipe share/demo/demo_project.txt (its head describes the records).
//
// Rules:
// - Texts are written in each language's stored form, so the non-Latin ones are the bytes of
//   their code pages; a language of the recipe the project lacks is left out.
// - Everything a record names (group, font, form, control, text) must come earlier in the recipe;
//   a record that is out of order or malformed raises 5 naming its line, and nothing is written.
#include <cstdint>
#include <string>
#include <vector>

namespace host {

std::string DemoRecipePath();
// The recipe's languages, the developer language first.
std::vector<int32_t> DemoLanguages();
// Creates `path` (which must not exist) with the given languages (the recipe's when empty) and
// fills it; a failure leaves no file behind.
void CreateDemoProject(const std::string& path, const std::vector<int32_t>& languages = {});
// Fills an existing, empty project file.
void FillDemoProject(const std::string& path);

}  // namespace host
