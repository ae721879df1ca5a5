// Files and folders for the tests: scratch folders, whole files read and
// written, and what a folder holds.
#pragma once

#include <set>
#include <string>

namespace test_support {

// A fresh, empty scratch folder `name` of the running test's own, under the
// build's test-tmp.
std::string ScratchDir(const std::string& name);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The names in a folder (files and folders, without "." and "..").
std::set<std::string> Listing(const std::string& dir);

}  // namespace test_support
