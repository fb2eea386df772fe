namespace velocan { }
