0,0,255
not a colour
