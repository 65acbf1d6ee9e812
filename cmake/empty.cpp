// Placeholder source for a library or target that has no sources of its own yet.
