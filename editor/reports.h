// What the editor tells whoever runs it about its file commands. A host
// that has somewhere to tell it (a script's stderr and exit status, a page
// that offers a download) implements this beside machine::Host; the program
// hands it to the editor with SetEditorReports. The file includes nothing,
// so the hosts take it without the rest of the editor.
#pragma once

class EditorReports {
 public:
  virtual ~EditorReports() = default;
  // A file command ("F2", "F3", "F4") did not load or save the file `name`
  // (the name typed, extension appended, code page 437 bytes); `message` is
  // what the screen says.
  virtual void failed(const char* command, const char* name, const char* message) {
    (void)command, (void)name, (void)message;
  }
  // A file command ("F4") wrote the whole file `name` (as above): it is in
  // place at `path` on the host's file system when this is called, and
  // stays there until a later command replaces it.
  virtual void saved(const char* command, const char* name, const char* path) {
    (void)command, (void)name, (void)path;
  }
  // The exit status when Esc ends the program.
  virtual int status_after_esc() const { return 0; }
};

// The editor's side. Reports go to `reports` from now on (null: nowhere).
void SetEditorReports(EditorReports* reports);
// A file command that did not load or save, with the name typed (`filename`).
void FileCommandFailed(const char* command, const char* message);
// A file command that saved `filename` to `path`.
void FileCommandSaved(const char* command, const char* path);
// What Esc ends the program with.
int StatusAfterEsc();
