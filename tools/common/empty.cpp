// Keeps the tool library non-empty while the tools grow.
