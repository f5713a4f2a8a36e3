#pragma once
// The demo project: a small realistic catalogue of a plant's operator texts in German, English,
// Russian and Japanese, written into a new project file.
//
// It holds user, message and system groups several levels deep, texts in every language (in
// their stored form, so the non-Latin ones are the bytes of their code pages), fonts for the
// scripts, font classes, forms with sized controls, links from texts to controls and a few
// translation flags.
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The languages of the demo project, the developer language first.
const std::vector<int32_t>& DemoLanguages();
// Creates `path` (which must not exist) with the given languages and fills it; a language of the
// recipe the project lacks is left out of the texts.
void CreateDemoProject(const std::string& path, const std::vector<int32_t>& languages = DemoLanguages());
// Fills an existing, empty project file.
void FillDemoProject(const std::string& path);

}  // namespace host
