// The editor's reports of its file commands, passed to whoever takes them.
#include "editor/reports.h"

#include "editor/editor.h"

namespace {
EditorReports* reports = nullptr;
}  // namespace

void SetEditorReports(EditorReports* r) { reports = r; }

void FileCommandFailed(const char* command, const char* message) {
  if (reports) reports->failed(command, filename, message);
}

void FileCommandSaved(const char* command, const char* path) {
  if (reports) reports->saved(command, filename, path);
}

int StatusAfterEsc() { return reports ? reports->status_after_esc() : 0; }
