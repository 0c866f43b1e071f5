// Gives each precompiled-header target one source of its own.
