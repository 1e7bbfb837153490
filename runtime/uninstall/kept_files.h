// Kept files: a copy of each INI or text file that existed before the run,
// taken before the run's first change to it, so that the abort path can put
// the file back as it was. The uninstall log has no record for an INI entry
// or a text edit (a normal uninstall keeps them), so without the copy a
// failed run would leave them behind.
//
// The pairs are in g_Setup.KeptOriginals / g_Setup.KeptCopies (entry i of
// one belongs to entry i of the other). The copies are "qzt<n>.kept" files in
// the system's temporary folder (MakeTempFileName).
#pragma once

// Keeps a copy of `path` unless it does not exist, is a file the run created
// or installed (in the uninstall log's fileList: the rollback deletes it),
// or has a copy already. The profile cache of `path` is flushed first. A copy
// that cannot be made is left out (the run goes on; the file then stays as
// the run leaves it). 1: a copy was made; 0: none needed; -1: the copy
// failed.
int KeepFileCopy(const char* path);

// The abort path, after the uninstaller or the rollback log has run: each
// copy is copied back over its file (profile cache flushed and read-only
// attribute cleared first) and deleted. The lists are
// emptied.
void RestoreKeptFiles();

// A run that ends normally: the copies are deleted and the lists emptied.
void DeleteKeptFiles();
