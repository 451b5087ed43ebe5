import quillmark.vantor.gui 1.0 as Family

Family.Theme {}
