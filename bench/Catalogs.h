// The directory that holds the peers' compiled catalogs for the run.
#pragma once

#include <filesystem>

namespace PmlBench {

// Created on first use, removed with its contents when the program ends.
const std::filesystem::path& CatalogDirectory();

} // namespace PmlBench
