// Widget-free rules of this folder.
