  and l.id_linha_producao = 
