SELECT T.*  FROM (
select 0 SEL , d.sigla "Destino"       ,d.descricao "Descrição"       , d.ativo   from quelm_pec.destino_abate d  where d.tipo_destino = 'D'  order by sigla 
) T 
/* Clausula WHERE */
WHERE Lower("Descrição") LIKE :VALOR
/* Clausula ORDER BY */
 AND ATIVO = 1 