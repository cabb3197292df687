// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the tool library non-empty while the tools grow.
