# Sources of this folder, added to the library of the folder above.
